/*
 * Applies the back-end rule afresh at each call and remembers no choice.
 */
#include "harrowg9/disc/disc_front_end_queries.h"

#include "harrowg9/disc/disc_back_end.h"

namespace harrowg9 {

DiscQueries& DiscFrontEndQueries::Current() {
  if (UsesDiscWriterServer()) return server_;
  return kit_;
}

}  // namespace harrowg9
