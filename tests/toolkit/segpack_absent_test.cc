// segpack needs libzip, and a build configured without it leaves segpack and
// its tests out (CMakeLists.txt says so when it is configured). This test
// tells the same in the test run, as a skipped test, so that the missing
// tests are seen; with segpack built it is not there.

#include <gtest/gtest.h>

namespace segcheck::test {
namespace {

#if !SEGCHECK_HAVE_SEGPACK
TEST(Segpack, IsLeftOutWithoutLibzip) {
  GTEST_SKIP() << "segpack was not built: libzip was not found when the build was configured "
                  "(on Debian or Ubuntu: apt-get install libzip-dev), so segpack's tests are "
                  "left out";
}
#endif

}  // namespace
}  // namespace segcheck::test
