// Every test and benchmark program names the web engine module of this build: the programs carry
// no path of the build, and a test program's folder holds no module beside it. Set before main,
// so that the client processes the tests start inherit it too; a name given from outside stays.
#include <cstdlib>

namespace {
const bool kNamed = setenv("VQ_WEB_ENGINE_MODULE", VQ_WEB_ENGINE_TEST_MODULE, 0) == 0;
}  // namespace
