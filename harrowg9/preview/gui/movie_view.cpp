/*
 * Looks up the movie module's entry point and wraps the control it makes, giving null when the
 * entry point or the control is missing.
 */
#include "harrowg9/preview/gui/movie_view.h"

#include "platform/process/module_loader.h"

namespace harrowg9 {

std::unique_ptr<CActiveMovie> CActiveMovie::Create(wxWindow* parent, std::function<void()> changed) {
  const auto create = reinterpret_cast<CreateMovieFunction>(platform::ModuleEntryBesideProgram(kMovieModuleName, kCreateMovieEntry));
  return std::unique_ptr<CActiveMovie>(create != nullptr ? create(parent, std::move(changed)) : nullptr);
}

}  // namespace harrowg9
