/*
 * Resets command records to the defaults of their member initializers.
 */
#include "zipengine/zip_command.h"

namespace zipengine {

void InitZipCommand(ZipCommand& command) { command = ZipCommand{}; }

void InitUnzipCommand(UnzipCommand& command) { command = UnzipCommand{}; }

}  // namespace zipengine
