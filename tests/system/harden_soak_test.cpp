// The soak over a fixed list of seeds, in blocks that run side by side; and
// the long run for a release, which runs only when asked:
//   GLYPHARY_SOAK_SEEDS=100000 [GLYPHARY_SOAK_FIRST=1] system_tests --gtest_filter=Soak.Release
// (tests/soak/run.sh builds the sanitizer build and splits the seeds over
// the machine's cores).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../soak/soak.h"

namespace {

// The soak is meant for the sanitizer build, which scripts/test.sh makes
// after the plain one: there it runs seeds 1 to 1600; the plain build runs
// the first 20 of each block, enough to see that the soak itself works.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif
constexpr uint32_t kSeedsPerBlock = kSanitized ? 200 : 20;
constexpr uint32_t kBlockStride = 200;
constexpr uint32_t kBlocks = 8;

class SoakBlock : public ::testing::TestWithParam<uint32_t> {};

TEST_P(SoakBlock, NoKeyStreamBreaksAnything) {
  uint32_t first = 1 + GetParam() * kBlockStride;
  soak::RunSeeds(first, kSeedsPerBlock, 3, [](const std::string& report) { ADD_FAILURE() << report; });
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakBlock, ::testing::Range<uint32_t>(0, kBlocks), ::testing::PrintToStringParamName());

uint32_t Setting(const char* name, uint32_t otherwise) {
  const char* value = std::getenv(name);
  return value ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : otherwise;
}

TEST(Soak, Release) {
  uint32_t count = Setting("GLYPHARY_SOAK_SEEDS", 0);
  if (count == 0) GTEST_SKIP() << "set GLYPHARY_SOAK_SEEDS to run the long soak";
  soak::RunSeeds(Setting("GLYPHARY_SOAK_FIRST", 1), count, 20,
                 [](const std::string& report) { ADD_FAILURE() << report; });
}

}  // namespace
