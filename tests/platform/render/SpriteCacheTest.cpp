/*
 * Checks how pictures asked for by name become textures, and how often that costs a rasterisation,
 * which RasterisedCount reveals. Get rounds the wanted size up to a bucket, while GetExact makes
 * the very size asked for, but not before a later frame, so those tests step time with NextFrame.
 * Prefetch queues work that RasteriseAhead carries out within a time budget. The disk tests open
 * one cache after another over the same folders, as successive starts of a program would, and
 * check when a kept file is used and when it is made again.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Log.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/SpriteCache.h"

using platform::Color;

namespace {

class SpriteCacheTest : public RenderFixture {};

// Caches over a copy of the fixtures, keeping their rasterised pictures in a folder of their own.
class SpriteDiskCacheTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        root_ = std::filesystem::path(::testing::TempDir()) /
                ("rex-sprite-disk-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name holds the process id and the test's name, so tests running side by side
        // do not share it. An id can come round again, so leftovers are cleared first.
        std::filesystem::remove_all(root_);
        // Only the art folder is made here. The kept folder is left to the cache, which lets a
        // test put something else in its place.
        std::filesystem::create_directories(root_ / "art");
        std::filesystem::copy(std::string(REX_TESTS) + "/platform/render/fixtures", root_ / "art");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // Each call gives a cache with nothing in memory over the same two folders, so whatever it
    // need not rasterise must have come from disk.
    std::unique_ptr<platform::SpriteCache> Cache() {
        return std::make_unique<platform::SpriteCache>(renderer_->Sdl(), root_ / "art", root_ / "kept");
    }
    // Needs the kept folder to exist, as directory_iterator throws otherwise; call it after a
    // cache has kept a picture. The paths are collected first, so callers may rename files while
    // looping over them.
    std::vector<std::filesystem::path> KeptFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(root_ / "kept")) files.push_back(entry.path());
        return files;
    }
    // The colour the picture drawn from `cache` shows in the middle of the frame's corner.
    Color Drawn(platform::SpriteCache& cache, const char* picture) {
        renderer_->BeginFrame(kBackground);
        renderer_->DrawTexture(cache.Get(picture, 100, 100), {0, 0, 100, 100}, Color::White());
        return Snapshot("kept").At(50, 50);
    }

    std::filesystem::path root_;
};

TEST_F(SpriteCacheTest, MissingSpriteWarnsOnceAndDrawsAChecker) {
    const platform::Log::Silence silence;
    SDL_Texture* first = sprites_->Get("ItemImage/Nobody", 160, 160);
    SDL_Texture* again = sprites_->Get("ItemImage/Nobody", 40, 300);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(WarningsNaming("ItemImage/Nobody"), 1);
    EXPECT_EQ(sprites_->Aspect("ItemImage/Nobody"), 1.0f);

    renderer_->DrawTexture(first, {0, 0, 160, 160}, Color::White());
    const Picture picture = Snapshot("missing");
    // Drawn at 160 by 160, the checker has cells of 80, and the probes hit the middle of three of
    // them: magenta, black to its right, magenta again on the diagonal.
    EXPECT_EQ(picture.At(40, 40), (Color{255, 0, 255, 255}));
    EXPECT_EQ(picture.At(120, 40), (Color{0, 0, 0, 255}));
    EXPECT_EQ(picture.At(120, 120), (Color{255, 0, 255, 255}));
}

TEST_F(SpriteCacheTest, SpriteIsRasterisedOncePerSizeBucket) {
    SDL_Texture* base = sprites_->Get("Solid", 100, 100);
    // 97 by 110 rounds up to the same bucket as 100 by 100, so the very same texture comes back. A
    // width of 200 lands in another bucket and costs a second rasterisation.
    EXPECT_EQ(sprites_->Get("Solid", 97, 110), base);
    EXPECT_EQ(sprites_->RasterisedCount(), 1u);
    EXPECT_NE(sprites_->Get("Solid", 200, 100), base);
    EXPECT_EQ(sprites_->RasterisedCount(), 2u);
    EXPECT_EQ(sprites_->Aspect("Wide"), 2.0f);

    // Sizes round up, never below 16 and never above 4096, and a size already on a step stays: 256
    // gives 256, 257 gives 288. Larger sizes take coarser steps, since 600 gives 640 where steps
    // of 32 would give 608.
    const std::vector<std::pair<int, int>> buckets = {{-5, 16},   {1, 16},    {16, 16},   {17, 32},      {255, 256},
                                                      {256, 256}, {257, 288}, {600, 640}, {100000, 4096}};
    for (const auto& [wanted, bucket] : buckets) {
        EXPECT_EQ(platform::SpriteCache::Bucket(wanted), bucket) << "wanted " << wanted;
    }
}

glm::ivec2 SizeOf(SDL_Texture* texture) {
    // SDL_QueryTexture writes nothing for a null texture, so that reads as 0 by 0 and fails the
    // comparison instead of crashing the test.
    glm::ivec2 size{0, 0};
    SDL_QueryTexture(texture, nullptr, nullptr, &size.x, &size.y);
    return size;
}

TEST_F(SpriteCacheTest, AnExactSizeIsMadeAtItsSecondFrameAndKeptWhileUsed) {
    // Null means not yet: the request is noted, and the texture is made when the size is asked for
    // again in a later frame. Repeating the request within one frame does not count, so a size
    // that passes by for a single frame costs no rasterisation.
    EXPECT_EQ(sprites_->GetExact("Solid", 37, 41), nullptr) << "a size seen for the first time waits";
    EXPECT_EQ(sprites_->GetExact("Solid", 37, 41), nullptr) << "asked again in the same frame, it still waits";
    {
        const platform::Log::Silence silence;
        EXPECT_EQ(sprites_->GetExact("Nobody", 37, 41), nullptr);
    }
    sprites_->NextFrame();
    EXPECT_EQ(sprites_->GetExact("Nobody", 37, 41), nullptr) << "a missing picture has no exact size";
    SDL_Texture* made = sprites_->GetExact("Solid", 37, 41);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(SizeOf(made), glm::ivec2(37, 41)) << "stretched to the size, as an image's rectangle is";
    // Neither the waiting requests nor the missing picture counted as rasterised.
    EXPECT_EQ(sprites_->RasterisedCount(), 1u);
    sprites_->NextFrame();
    EXPECT_EQ(sprites_->GetExact("Solid", 37, 41), made);
    EXPECT_EQ(sprites_->RasterisedCount(), 1u);
    EXPECT_EQ(sprites_->GetExact("Wide", 90, 45), nullptr);
    sprites_->NextFrame();
    EXPECT_EQ(SizeOf(sprites_->GetExact("Wide", 90, 45)), glm::ivec2(90, 45));
}

TEST_F(SpriteCacheTest, ExactSizesAreBoundedAndTheLongestUnusedGoesFirst) {
    constexpr int kSizes = static_cast<int>(platform::SpriteCache::kMaxExact);
    // Fills the cache with sizes that are only waiting; they take up room just as made ones do.
    // All were last asked for in the same frame, so the order of asking decides which goes first.
    for (int size = 1; size <= kSizes; ++size) sprites_->GetExact("Solid", size, size);
    sprites_->NextFrame();
    // Asking for size 1 in the second frame makes its texture and also renews its use, leaving 2
    // as the longest unused.
    SDL_Texture* used = sprites_->GetExact("Solid", 1, 1);
    ASSERT_NE(used, nullptr);
    sprites_->NextFrame();
    // Size 500 needs room and pushes out 2. In the next frame 2 is new again, so it returns null
    // and pushes out 3, while 500 is now in its second frame and gets made.
    EXPECT_EQ(sprites_->GetExact("Solid", 500, 500), nullptr) << "a new size in a full cache";
    EXPECT_EQ(sprites_->GetExact("Solid", 1, 1), used) << "the size used last frame stays";
    sprites_->NextFrame();
    EXPECT_EQ(sprites_->GetExact("Solid", 2, 2), nullptr) << "the longest unused size was forgotten";
    EXPECT_NE(sprites_->GetExact("Solid", 500, 500), nullptr);
    // Making room for the size asked for again took the next longest unused.
    for (int size = 4; size <= kSizes; ++size) {
        sprites_->NextFrame();
        ASSERT_NE(sprites_->GetExact("Solid", size, size), nullptr) << size;
    }
}

TEST_F(SpriteCacheTest, AFrameMakesAFewExactSizesAndLeavesTheRestToTheNext) {
    // Two more than one frame may make, so exactly the last two are put off.
    constexpr int kAsked = platform::SpriteCache::kExactPerFrame + 2;
    for (int size = 1; size <= kAsked; ++size) sprites_->GetExact("Solid", size, size);
    sprites_->NextFrame();
    for (int size = 1; size <= kAsked; ++size) {
        EXPECT_EQ(sprites_->GetExact("Solid", size, size) != nullptr, size <= platform::SpriteCache::kExactPerFrame)
            << size;
    }
    sprites_->NextFrame();
    // Sizes made in the frame before come from the cache and use up none of this frame's
    // allowance, which leaves it for the two that waited.
    for (int size = 1; size <= kAsked; ++size) EXPECT_NE(sprites_->GetExact("Solid", size, size), nullptr) << size;
    EXPECT_EQ(sprites_->RasterisedCount(), static_cast<size_t>(kAsked));
}

TEST_F(SpriteCacheTest, PicturesAskedForAheadAreMadeOnceWithinTheTimeGiven) {
    sprites_->Prefetch("Solid", 100, 100);
    sprites_->Prefetch("Solid", 97, 110);  // the same bucket: asked once
    sprites_->Prefetch("Wide", 200, 100);
    sprites_->Prefetch("", 100, 100);  // plain white: nothing to make
    // RasteriseAhead returns how many pictures are still waiting. Four requests leave two, as one
    // repeats a bucket and one has no name.
    EXPECT_EQ(sprites_->RasteriseAhead(0.0), 2u) << "no time given, nothing made";
    EXPECT_EQ(sprites_->RasterisedCount(), 0u);
    // However short the time, one picture is made each call.
    EXPECT_EQ(sprites_->RasteriseAhead(1e-9), 1u);
    EXPECT_EQ(sprites_->RasteriseAhead(1.0), 0u);
    EXPECT_EQ(sprites_->RasterisedCount(), 2u);

    // These sizes match the ones asked for ahead, so both calls must find their textures ready.
    sprites_->Get("Solid", 100, 100);
    sprites_->Get("Wide", 200, 100);
    EXPECT_EQ(sprites_->RasterisedCount(), 2u) << "a picture made ahead was made again when drawn";
    sprites_->Prefetch("Solid", 100, 100);
    EXPECT_EQ(sprites_->RasteriseAhead(1.0), 0u) << "a picture already made is not asked for";
}

TEST_F(SpriteDiskCacheTest, PicturesKeptOnDiskAreDrawnWithoutRasterisingAgain) {
    {
        auto first = Cache();
        EXPECT_EQ(Drawn(*first, "Solid"), kRed);
        EXPECT_EQ(first->RasterisedCount(), 1u);
    }
    // The first cache is gone by now, so this one file is all the second can draw on.
    ASSERT_EQ(KeptFiles().size(), 1u);
    auto second = Cache();
    EXPECT_EQ(Drawn(*second, "Solid"), kRed);
    EXPECT_EQ(second->RasterisedCount(), 0u);
    // Another drawn size is another picture.
    second->Get("Solid", 300, 300);
    EXPECT_EQ(second->RasterisedCount(), 1u);
}

TEST_F(SpriteDiskCacheTest, DamagedForeignOrStaleFilesAreDrawnAgainAndRewritten) {
    const platform::Log::Silence silence;
    using Spoil = std::function<void(const std::filesystem::path& kept, const std::filesystem::path& art)>;
    // Reads a file whole, lets change edit the bytes and writes them back. The inner block closes
    // the input before the file is truncated, and the temporary output stream closes at the end of
    // its statement, so the next cache sees the complete bytes.
    const auto rewrite = [](const std::filesystem::path& file, const std::function<void(std::string&)>& change) {
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        change(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    // Each entry spoils either the kept file or the picture it was drawn from. Changing one pixel
    // leaves the length and the start of the file intact, so only a check over the contents can
    // notice it.
    const std::vector<std::pair<const char*, Spoil>> spoilt = {
        {"cut short", [&](auto& kept, auto&) { rewrite(kept, [](std::string& b) { b.resize(b.size() / 2); }); }},
        {"empty", [&](auto& kept, auto&) { rewrite(kept, [](std::string& b) { b.clear(); }); }},
        {"a pixel changed", [&](auto& kept, auto&) { rewrite(kept, [](std::string& b) { b[b.size() - 7] ^= 0x40; }); }},
        {"not ours", [&](auto& kept, auto&) { rewrite(kept, [](std::string& b) { b.replace(0, 8, "GIF89a.."); }); }},
        {"sides claimed huge",
         [&](auto& kept, auto&) {
             // Replaces the eight bytes after the first eight and leaves the length alone. The new
             // bytes contain no zero, which matters because replace takes a C string here and
             // would stop at one.
             rewrite(kept, [](std::string& b) { b.replace(8, 8, "\xff\xff\xff\x7f\xff\xff\xff\x7f"); });
         }},
        {"another picture's pixels",
         [&](auto& kept, auto&) {
             // Keeps a second picture at the same size and moves its file over the first. The
             // result is a well-formed file that holds the wrong picture, so it must be told apart
             // by more than its form.
             Cache()->Get("Wide", 100, 100);
             for (const auto& file : KeptFiles()) {
                 if (file != kept) std::filesystem::rename(file, kept);
             }
         }},
        {"the picture changed since",
         [&](auto&, auto& art) {
             // Leaves the kept file whole and turns its source blue, so using the kept pixels
             // would show the old red.
             std::ofstream(art / "Solid.svg", std::ios::trunc)
                 << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64" fill="#0000ff"/></svg>)";
         }},
    };
    for (const auto& [what, spoil] : spoilt) {
        SCOPED_TRACE(what);
        // Gives each case a fresh start: no kept files, and the original source in case an earlier
        // case replaced it. Without overwrite_existing the copy would fail, as Solid.svg is
        // already there.
        std::filesystem::remove_all(root_ / "kept");
        std::filesystem::copy(std::string(REX_TESTS) + "/platform/render/fixtures/Solid.svg", root_ / "art",
                              std::filesystem::copy_options::overwrite_existing);
        Cache()->Get("Solid", 100, 100);
        ASSERT_EQ(KeptFiles().size(), 1u);
        const std::filesystem::path kept = KeptFiles().front();
        spoil(kept, root_ / "art");

        // Compares text, not pointers, so this string has to stay equal to the label in the table.
        // Only that case expects the new colour.
        const bool changed = std::string_view(what) == "the picture changed since";
        auto again = Cache();
        EXPECT_EQ(Drawn(*again, "Solid"), changed ? kBlue : kRed);
        // A count of 1 shows the spoilt file was not used; the right colour alone would not prove
        // it.
        EXPECT_EQ(again->RasterisedCount(), 1u);
        // Written again whole: the next start takes it.
        auto next = Cache();
        // The cache named again is still alive here, so the rewritten file must be complete
        // without waiting for that cache to be destroyed.
        EXPECT_EQ(Drawn(*next, "Solid"), changed ? kBlue : kRed);
        EXPECT_EQ(next->RasterisedCount(), 0u);
    }
}

TEST_F(SpriteDiskCacheTest, AFolderThatCannotBeWrittenOnlyCostsTheKeeping) {
    const platform::Log::Silence silence;
    // A plain file under this name keeps the folder from being created, so nothing can be stored.
    std::ofstream(root_ / "kept") << "a file where the folder would go";
    auto cache = Cache();
    EXPECT_EQ(Drawn(*cache, "Solid"), kRed);
    EXPECT_EQ(Drawn(*cache, "Wide"), kGreen);
    // Two pictures could not be kept, yet the warning comes once per cache and not once per
    // picture.
    EXPECT_EQ(WarningsNaming("cannot keep rasterised pictures"), 1);
}

}  // namespace
