// The web build is compiled without exceptions. What Boost would throw (nothing the game can
// reach: stored text is checked before it is read) ends the game as an uncaught exception
// would, with its message in the console.
#include <emscripten/console.h>

#include <boost/throw_exception.hpp>
#include <cstdlib>
#include <exception>

namespace boost {

void throw_exception(const std::exception& e) {
  emscripten_console_error(e.what());
  std::abort();
}

void throw_exception(const std::exception& e, const boost::source_location&) { throw_exception(e); }

}  // namespace boost
