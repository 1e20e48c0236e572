// Boost.JSON's own sources, compiled with the fuzz build's instrumentation.
#include <boost/json/src.hpp>
