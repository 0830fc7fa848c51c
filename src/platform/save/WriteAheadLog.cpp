#include "platform/save/WriteAheadLog.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace platform {
namespace {

// The log's layout, as SQLite's file-format page gives it.
constexpr uint32_t kMagicLittleEndian = 0x377f0682;
constexpr uint32_t kMagicBigEndian = 0x377f0683;
constexpr uint32_t kFormatVersion = 3007000;
constexpr size_t kHeaderBytes = 32;
constexpr size_t kFrameHeaderBytes = 24;
constexpr uint32_t kSmallestPage = 512;
constexpr uint32_t kLargestPage = 65536;

uint32_t BigEndian(const unsigned char* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | uint32_t{bytes[3]};
}

uint32_t LittleEndian(const unsigned char* bytes) {
    return (uint32_t{bytes[3]} << 24) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[1]} << 8) | uint32_t{bytes[0]};
}

// SQLite's running checksum over 32-bit word pairs, in the byte order the magic names.
class Checksum {
public:
    Checksum(bool bigEndian, uint32_t first, uint32_t second) : bigEndian_(bigEndian), sums_{first, second} {}

    void Add(const unsigned char* bytes, size_t count) {
        for (size_t at = 0; at + 8 <= count; at += 8) {
            sums_[0] += Word(bytes + at) + sums_[1];
            sums_[1] += Word(bytes + at + 4) + sums_[0];
        }
    }
    bool Matches(const unsigned char* stored) const {
        return sums_[0] == BigEndian(stored) && sums_[1] == BigEndian(stored + 4);
    }

private:
    uint32_t Word(const unsigned char* bytes) const { return bigEndian_ ? BigEndian(bytes) : LittleEndian(bytes); }

    bool bigEndian_;
    std::array<uint32_t, 2> sums_;
};

struct Header {
    bool bigEndian = false;
    uint32_t pageBytes = 0;
    const unsigned char* salts = nullptr;  // the two salts, eight bytes, of the live frames
    const unsigned char* checksum = nullptr;
};

bool ReadHeader(const std::vector<unsigned char>& log, Header& header) {
    if (log.size() < kHeaderBytes) return false;
    const uint32_t magic = BigEndian(log.data());
    header.bigEndian = magic == kMagicBigEndian;
    header.pageBytes = BigEndian(log.data() + 8);
    header.salts = log.data() + 16;
    header.checksum = log.data() + 24;
    const bool powerOfTwo = (header.pageBytes & (header.pageBytes - 1)) == 0;
    return (magic == kMagicLittleEndian || magic == kMagicBigEndian) && BigEndian(log.data() + 4) == kFormatVersion &&
           powerOfTwo && header.pageBytes >= kSmallestPage && header.pageBytes <= kLargestPage;
}

std::vector<unsigned char> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool SameSalts(const unsigned char* frame, const Header& header) {
    return std::equal(frame + 8, frame + 16, header.salts);
}

}  // namespace

// Each frame's checksum starts from the one stored in the frame before, so the frames after
// a damaged one still verify: committed frames there were lost to damage, not to a kill. A
// kill leaves only an unfinished tail: frames without their commit, a frame cut where its write
// crossed a page of the file cache, or frames of an older round of the log (other salts) after
// the live ones.
WriteAheadLog::Verdict WriteAheadLog::Inspect(const std::filesystem::path& wal) {
    const std::vector<unsigned char> log = ReadFile(wal);
    if (log.empty()) return {};
    Header header;
    if (!ReadHeader(log, header)) return {State::Unreadable, "a log file SQLite cannot read"};

    Checksum headerSum(header.bigEndian, 0, 0);
    headerSum.Add(log.data(), kHeaderBytes - 8);
    bool failedBefore = !headerSum.Matches(header.checksum);
    const unsigned char* previousSum = header.checksum;
    const size_t frameBytes = kFrameHeaderBytes + header.pageBytes;
    size_t at = kHeaderBytes;
    for (; at + frameBytes <= log.size(); at += frameBytes) {
        const unsigned char* frame = log.data() + at;
        Checksum sum(header.bigEndian, BigEndian(previousSum), BigEndian(previousSum + 4));
        sum.Add(frame, 8);
        sum.Add(frame + kFrameHeaderBytes, header.pageBytes);
        const bool sound = BigEndian(frame) != 0 && SameSalts(frame, header) && sum.Matches(frame + 16);
        const bool commits = BigEndian(frame + 4) != 0;
        if (sound && commits && failedBefore) {
            return {State::Damaged, "committed changes in the log follow a damaged part of it"};
        }
        failedBefore = failedBefore || !sound;
        previousSum = frame + 16;
    }
    const size_t rest = log.size() - at;
    // A kill can stop a page's write where it crosses a page of the system's file cache, so
    // only a log that ends elsewhere inside a page was cut by something else.
    const bool endsOnCachePage = log.size() % static_cast<size_t>(::sysconf(_SC_PAGESIZE)) == 0;
    if (rest != 0 && rest != kFrameHeaderBytes && !endsOnCachePage) {
        return {State::Damaged, "the log file ends inside a page"};
    }
    return {};
}

}  // namespace platform
