// The push memory by length: what a reader gets back from real shared memory,
// at the ring's end, after the writer lapped it, and while the writer races it.
#include "comproc/PushRing.h"
#include "platform/win32/FileMapping.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace hxcom;

namespace {

class PushRingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(map.create(QStringLiteral("PushRingTest%1").arg(::getpid()), kPushMapSize));
        mem = static_cast<uint8_t*>(map.data());
    }

    std::string Record(uint64_t n, size_t size) const
    {
        std::string s = std::to_string(n);
        s.resize(size, static_cast<char>('a' + n % 26));
        return s;
    }

    bool Put(uint64_t n, size_t size)
    {
        const std::string r = Record(n, size);
        return writer.Write(mem, map.size(), n, reinterpret_cast<const uint8_t*>(r.data()), static_cast<int>(r.size()));
    }

    PushRead Get(uint64_t n, size_t size, std::string* got = nullptr, uint64_t newerThan = 0)
    {
        std::vector<uint8_t> out(size);
        uint64_t number = 0;
        const PushRead r = ReadPushRecord(mem, map.size(), static_cast<uint32_t>(n & 0xFFFF), static_cast<int>(size),
                                          newerThan, out.data(), &number);
        if (r == PushRead::Ok && got) {
            got->assign(reinterpret_cast<const char*>(out.data()), size);
            EXPECT_EQ(number, n);
        }
        return r;
    }

    kivo::FileMapping map;
    uint8_t* mem = nullptr;
    PushRingWriter writer;
};

TEST_F(PushRingTest, PushesAreKeptByTheirLengthUntilTheWriterLapsThem)
{
    // Records of 300 bytes: far more than 1,024 of them stay readable.
    constexpr uint64_t kCount = 20000;
    for (uint64_t n = 1; n <= kCount; ++n)
        ASSERT_TRUE(Put(n, 300));
    for (uint64_t n : {uint64_t{1}, uint64_t{1025}, kCount / 2, kCount}) {
        std::string got;
        ASSERT_EQ(Get(n, 300, &got), PushRead::Ok) << n;
        EXPECT_EQ(got, Record(n, 300));
    }
    // What the reader must refuse: another length than the push's, a number the
    // index does not hold, one not newer than the last taken, a length no push has.
    EXPECT_EQ(Get(kCount, 299), PushRead::Overwritten);
    EXPECT_EQ(Get(kCount, kPbMaxLength + 1), PushRead::BadLength);
    EXPECT_EQ(Get(kCount + 1, 300), PushRead::Overwritten);
    std::string got;
    EXPECT_EQ(Get(kCount, 300, &got, kCount), PushRead::Stale);
    EXPECT_EQ(ReadPushRecord(mem, kPushMapSize - 1, 1, 300, 0, nullptr, nullptr), PushRead::BadLength);

    // Big records lap the ring: the oldest ones are refused, never mixed up, and
    // the index reuses its entries 65,536 numbers on.
    uint64_t n = kCount;
    const uint64_t lap = kPbRingSize / (kPbRecordHead + kPbMaxLength) + 3;
    for (uint64_t i = 0; i < lap; ++i)
        ASSERT_TRUE(Put(++n, kPbMaxLength));
    EXPECT_EQ(Get(kCount, 300), PushRead::Overwritten);
    EXPECT_EQ(Get(n - lap + 1, kPbMaxLength), PushRead::Overwritten);
    ASSERT_EQ(Get(n, kPbMaxLength, &got), PushRead::Ok);
    EXPECT_EQ(got, Record(n, kPbMaxLength));
    ASSERT_EQ(Get(n - 1000, kPbMaxLength, &got), PushRead::Ok);
    EXPECT_EQ(got, Record(n - 1000, kPbMaxLength));
}

// The 16 bits a notice carries and the latest push give the push's full number;
// the latest is kept in the mapping.
TEST_F(PushRingTest, FullNumbersFromSixteenBits)
{
    struct Case {
        uint64_t latest;
        uint32_t counter;
        uint64_t full;
    };
    for (const Case& c : {Case{70000, 70000 & 0xFFFF, 70000}, Case{70000, 69999 & 0xFFFF, 69999},
                          Case{70000, 70001 & 0xFFFF, 70001 - 65536}, Case{5, 5, 5}, Case{5, 6, 0},
                          Case{0, 0, 0}, Case{65536, 0, 65536}, Case{65537, 0, 65536}})
        EXPECT_EQ(FullPushNumber(c.latest, c.counter), c.full) << c.latest << " " << c.counter;
    EXPECT_EQ(LatestPush(mem, map.size()), 0u);
    ASSERT_TRUE(Put(1, 10));
    ASSERT_TRUE(Put(2, 10));
    EXPECT_EQ(LatestPush(mem, map.size()), 2u);
    EXPECT_EQ(LatestPush(mem, 100), 0u);
}

TEST_F(PushRingTest, AnIndexEntryPointingOutsideTheRingIsRefused)
{
    ASSERT_TRUE(Put(1, 100));
    uint64_t* pos = reinterpret_cast<uint64_t*>(mem + kPbIndexAt + 1 * kPbIndexEntry + 8);
    for (uint64_t bad : {uint64_t{kPbRingSize - 50}, UINT64_MAX - 10}) {
        *pos = bad;
        EXPECT_EQ(Get(1, 100), PushRead::BadLength) << bad;
    }
    EXPECT_FALSE(writer.Write(mem, map.size(), 2, mem, kPbMaxLength + 1));
    EXPECT_FALSE(writer.Write(mem, kPushMapSize - 1, 2, mem, 10));
}

// A reader in another thread racing the writer past a lap: every record
// it accepts is the one it asked for, whole.
TEST_F(PushRingTest, AReaderRacingTheWriterNeverTakesAnotherPush)
{
    std::atomic<uint64_t> written{0};
    std::atomic<bool> done{false};
    const uint64_t total = kPbRingSize / (kPbRecordHead + 4096) * 3 / 2;
    std::thread w([&] {
        for (uint64_t n = 1; n <= total; ++n) {
            Put(n, 4096);
            written.store(n, std::memory_order_release);
        }
        done = true;
    });
    uint64_t ok = 0, refused = 0, wrong = 0;
    while (!done.load()) {
        const uint64_t last = written.load(std::memory_order_acquire);
        // A push far behind the writer: likely written over while read.
        for (uint64_t n : {last, last > 15000 ? last - 15000 : 1}) {
            if (n == 0)
                continue;
            std::string got;
            if (Get(n, 4096, &got) == PushRead::Ok) {
                ++ok;
                wrong += got != Record(n, 4096);
            } else {
                ++refused;
            }
        }
    }
    w.join();
    EXPECT_EQ(wrong, 0u);
    EXPECT_GT(ok, 0u);
    (void)refused;
}

}  // namespace
