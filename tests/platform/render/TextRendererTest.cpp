/*
 * Checks text drawing by counting pixels in a snapshot and by watching the text renderer's
 * counters. RenderedCount rises when a line has to be rendered and stays put when the cache serves
 * it, which is how the tests tell a miss from a hit.
 */
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <string>

#include "platform/render/RenderFixture.h"
#include "platform/render/TextRenderer.h"

using platform::Color;
using platform::FRect;

namespace {

class TextRendererTest : public RenderFixture {};

TEST_F(TextRendererTest, TextDrawsGlyphsAndRendersEachLineOnce) {
    // The box runs from x 60 to 660, so its middle is 360, where the two probe strips below meet.
    const FRect box{60, 600, 600, 80};
    const platform::TextStyle style{40, Color::White(), platform::TextAlign::Center, true};
    renderer_->DrawText(*texts_, "Rex 42", box, style);
    renderer_->DrawText(*texts_, "Rex 42", box, style);
    const Picture picture = Snapshot("text");
    EXPECT_GT(picture.CountNot(kBackground, box), 200);
    EXPECT_EQ(picture.CountNot(kBackground, {0, 0, 720, 590}), 0);
    EXPECT_EQ(texts_->RenderedCount(), 1u);
    // Centred: ink on both sides of the middle, none near the box's ends.
    EXPECT_GT(picture.CountNot(kBackground, {300, 600, 60, 80}), 0);
    EXPECT_GT(picture.CountNot(kBackground, {360, 600, 60, 80}), 0);
    EXPECT_EQ(picture.CountNot(kBackground, {60, 600, 100, 80}), 0);
}

TEST_F(TextRendererTest, ChineseComesFromTheCjkFontWhenOneIsInstalled) {
    const char* cjkPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    if (!std::filesystem::exists(cjkPath)) GTEST_SKIP() << "no CJK font installed";
    TTF_Font* cjk = TTF_OpenFont(cjkPath, 40);
    ASSERT_NE(cjk, nullptr);
    // Measured straight from the font file at the size passed to Line below, so equal widths tie
    // the glyphs to that font.
    int expectedWidth = 0;
    TTF_SizeUTF8(cjk, "金币", &expectedWidth, nullptr);
    TTF_CloseFont(cjk);
    EXPECT_EQ(texts_->Line("金币", 40, false).width, expectedWidth);
    // Mixed text joins the runs of both fonts on one line.
    EXPECT_GT(texts_->Line("Lv 金币", 40, false).width, expectedWidth);
}

TEST_F(TextRendererTest, TextCacheStaysBounded) {
    // The strings all differ, so no pass can hit the cache and the last twenty must force
    // evictions.
    for (size_t i = 0; i < platform::TextRenderer::kMaxCachedLines + 20; ++i) {
        texts_->Line(std::to_string(i), 20, false);
    }
    EXPECT_EQ(texts_->CachedLines(), platform::TextRenderer::kMaxCachedLines);
    // The most recent line survived the evictions.
    const size_t rendered = texts_->RenderedCount();
    texts_->Line(std::to_string(platform::TextRenderer::kMaxCachedLines + 19), 20, false);
    EXPECT_EQ(texts_->RenderedCount(), rendered);
}

}  // namespace
