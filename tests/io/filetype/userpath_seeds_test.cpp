// The seeds of the fuzz targets that take the user's path, crashing inputs found by fuzzing among
// them, replayed as ordinary tests: each model file that is read and written with status 0 and no
// warning reads back to the same problem, and the other files end in a status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz/fuzz_api.h"

namespace {

std::string slurp(const std::filesystem::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

using replayfn = void (*)(const std::string &);

void model(const std::string &data, const char *name, const char *type, bool same_order) {
  fuzzapi::roundtrip(reinterpret_cast<const uint8_t *>(data.data()), data.size(), name, type, same_order);
}

void into_problem(const std::string &data, int (*read)(ZRVCENVptr, ZRVLPptr, const char *, const void *, ZRVINT64)) {
  ZRVLPptr lp = fuzzapi::small_problem();
  ASSERT_NE(lp, nullptr);
  read(fuzzapi::env(), lp, "seed", data.data(), ZRVINT64(data.size()));
  fuzzapi::require(ZRVgetnumcols(fuzzapi::env(), lp) == 3 && ZRVgetnumrows(fuzzapi::env(), lp) == 2);
  ZRVfreeprob(fuzzapi::env(), &lp);
}

int annotations(ZRVCENVptr env, ZRVLPptr lp, const char *name, const void *data, ZRVINT64 n) {
  return ZRVEreadcopyannotations(env, lp, name, static_cast<const char *>(data), n);
}

TEST(FuzzSeeds, ReplayWithoutFindings) {
  fuzzapi::trap = false;
  struct target {
    const char *dir;
    replayfn replay;
  } targets[] = {
      {"mps_user", [](const std::string &d) { model(d, "seed.mps", "MPS", true); }},
      {"lp_user", [](const std::string &d) { model(d, "seed.lp", "LP", false); }},
      {"sav_read", [](const std::string &d) { model(d, "seed.sav", "SAV", true); }},
      {"bas_read", [](const std::string &d) { into_problem(d, ZRVEreadcopybase); }},
      {"sol_read", [](const std::string &d) { into_problem(d, ZRVEreadcopysol); }},
      {"mst_read", [](const std::string &d) { into_problem(d, ZRVEreadcopymipstarts); }},
      {"ord_read", [](const std::string &d) { into_problem(d, ZRVEreadcopyorder); }},
      {"flt_read", [](const std::string &d) { into_problem(d, ZRVEreadcopysolnpoolfilters); }},
      {"anno_read", [](const std::string &d) { into_problem(d, annotations); }},
  };
  for (const target &t : targets) {
    std::filesystem::path dir = std::filesystem::path(ZRV_TEST_SOURCE_DIR) / "fuzz" / "seeds" / t.dir;
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
      fuzzapi::failures = 0;
      t.replay(slurp(entry.path()));
      EXPECT_EQ(fuzzapi::failures, 0) << entry.path();
    }
  }
}

}  // namespace
