// Replays the fuzzer's seed corpus through the same properties, so every input kept there stays a
// regression test in the ordinary build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../fuzz/numbertext_properties.h"

namespace {

std::filesystem::path corpusDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "fuzz" / "corpus";
}

TEST(FuzzReplayTest, EveryCorpusInputKeepsTheNumberTextProperties) {
    const std::filesystem::path dir = corpusDir();
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int replayed = 0;
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        EXPECT_EQ(numtext_properties::check(bytes.data(), bytes.size()), "")
            << entry.path().filename();
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "empty corpus in " << dir;
}

// Pastes too long for the corpus: Num takes 100 000 characters and more, and digits beyond what the
// exponent's own digits can balance must still give the value they stand for.
TEST(FuzzReplayTest, LongPastesKeepTheNumberTextProperties) {
    const std::string zeros(100001, '0');
    const std::string digits(10000, '7');
    const std::string texts[] = {
        "1" + zeros + "e-10000000",   // 1e-9899999: underflows to 0
        "0." + zeros + "1e10000000",  // 1e9899998: beyond a double
        "-0." + zeros + "1e10000000",
        digits,  // beyond a double
        "0." + digits,
        std::string(9999, ' ') + "7",
        "1" + zeros + "e-100000",  // 10: the exponent balances the digits
        zeros + "5",
        std::string(99999, '0') + "x",
        "9007199254740993." + zeros + "1",  // 2^53 + 1 and a far tail: rounds up, not to even
        "-9007199254740993" + zeros + "e-100001",  // exactly halfway: to even
    };
    for (const std::string &text : texts)
        EXPECT_EQ(numtext_properties::check(text.data(), text.size()), "")
            << text.size() << " chars";
}

}  // namespace
