// SHA-256 against the examples of FIPS 180-4 and against sha256sum: of
// messages whose padding falls at each edge of a block, and of every
// shipped model file, as the model handle opened from it states it.

#include "engine/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/model.h"
#include "support/program_run.h"

namespace corvane {
namespace {

using testing::makeTempDirectory;
using testing::readFile;
using testing::runProgram;
using testing::sourcePath;
using testing::writeFile;

// What sha256sum prints for the file: the first 64 characters of its line.
std::string sha256sumOf(const std::string& path) {
  testing::ProgramRun run = runProgram("/usr/bin/sha256sum", {path}, "");
  EXPECT_EQ(run.status, 0) << run.err;
  return run.out.substr(0, 64);
}

TEST(Sha256, GivesTheDigestsOfTheStandardsExamples) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::sha256Hex(c.message), c.digest) << c.message.size();
}

TEST(Sha256, AgreesWithSha256sumAtEveryEdgeOfTheLastBlock) {
  std::string directory = makeTempDirectory();
  // 55 bytes leave room for the length in the block, 56 do not; 64 and
  // 128 fill blocks; bytes above 0x7f must count as unsigned.
  for (std::size_t size : {1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000}) {
    std::string message;
    for (std::size_t i = 0; i < size; ++i) message += static_cast<char>((i * 151 + 7) % 256);
    std::string path = directory + "/message";
    writeFile(path, message);
    EXPECT_EQ(engine::sha256Hex(message), sha256sumOf(path)) << size;
  }
}

TEST(Sha256, ModelStatesTheDigestOfTheFileItWasOpenedFrom) {
  for (const char* file :
       {"data/igrf14.dat", "data/wmm2025.dat", "data/igrf14-1900.dat", "data/published/IGRF14.shc",
        "data/published/WMM2025.COF", "data/published/WMMHR2025.COF"}) {
    std::string path = sourcePath(file);
    base::Result<engine::Model> model = engine::Model::open(path);
    ASSERT_TRUE(model) << file;
    EXPECT_EQ(model->sha256(), sha256sumOf(path)) << file;
    base::Result<engine::Model> fromBytes = engine::Model::fromBytes(readFile(path));
    ASSERT_TRUE(fromBytes) << file;
    EXPECT_EQ(fromBytes->sha256(), model->sha256()) << file;
  }
}

}  // namespace
}  // namespace corvane
