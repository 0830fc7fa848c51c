/*
 * Draws two stacked line charts into one SVG string: mean tries per level on a linear scale, and
 * coins paid in per level on a logarithmic one. Svg first finds the last level and the highest
 * values over all three series, so that the curves share their axes. A Panel then turns levels and
 * values into pixels, for the grid as well as for the lines. Elements are painted in the order
 * they are appended, so each panel's axes must come before its curves.
 */
#include "balance/BalanceChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr double kWidth = 900.0;
constexpr double kPanelHeight = 300.0;
constexpr double kLeft = 70.0;
constexpr double kRight = 20.0;
constexpr double kTop = 40.0;
constexpr double kBottom = 40.0;
constexpr double kLegendHeight = 30.0;

// Only borrows the caller's levels through a pointer, so a Series must not outlive the vector it
// points to.
struct Series {
    const std::vector<LevelSummary>* levels;
    const char* colour;
    const char* label;
};

using Value = std::function<double(const LevelSummary&)>;

struct Panel {
    double top;
    int lastLevel;
    double low;
    double high;
    bool logScale;

    // Spreads the levels evenly between the side margins. With lastLevel 100, level 1 gives 70 and
    // level 100 gives 70 + 810 * 99 / 99 = 880. The max keeps the divisor at 1 or more.
    double X(int level) const { return kLeft + (kWidth - kLeft - kRight) * (level - 1) / std::max(1, lastLevel - 1); }
    // SVG's y grows downwards, so the scaled share is taken off the panel's bottom edge. In a
    // linear panel with top 0 and range 0 to 5, value 0 gives 260 and value 5 gives 40. On the log
    // scale values below 1 count as 1, since the logarithm of zero is not finite, and low must be
    // positive.
    double Y(double value) const {
        const double v = logScale ? std::log10(std::max(value, 1.0)) : value;
        const double a = logScale ? std::log10(low) : low;
        const double b = logScale ? std::log10(high) : high;
        return top + kPanelHeight - kBottom - (kPanelHeight - kTop - kBottom) * (v - a) / (b - a);
    }
};

// Every argument arrives as a double, so patterns must use floating-point conversions such as %g,
// even for a level number. Arguments the pattern does not use are ignored, and text beyond 159
// characters is cut off.
std::string Format(const char* pattern, double a, double b = 0.0, double c = 0.0, double d = 0.0) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

std::string Line(const Panel& panel, const Series& series, const Value& value) {
    std::string points;
    for (const LevelSummary& l : *series.levels) points += Format("%.1f,%.1f ", panel.X(l.level), panel.Y(value(l)));
    return "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" + std::string(series.colour) + "\" points=\"" +
           points + "\"/>\n";
}

std::string Axes(const Panel& panel, const std::string& title, const std::vector<double>& ticks) {
    std::string svg = "<text x=\"" + Format("%.0f", kLeft) + "\" y=\"" + Format("%.0f", panel.top + 24) +
                      "\" font-size=\"16\" font-family=\"sans-serif\">" + title + "</text>\n";
    for (const double tick : ticks) {
        const double y = panel.Y(tick);
        svg += Format("<line x1=\"%.0f\" x2=\"%.0f\" y1=\"%.1f\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", kLeft,
                      kWidth - kRight, y, y);
        svg += Format(
            "<text x=\"%.0f\" y=\"%.1f\" font-size=\"11\" font-family=\"sans-serif\" text-anchor=\"end\">%g</text>\n",
            kLeft - 6, y + 4, tick);
    }
    // Labels levels 1, 10, 20, 30 and so on: the first step is 9, the later ones 10.
    for (int level = 1; level <= panel.lastLevel; level += level == 1 ? 9 : 10) {
        svg += Format(
            "<text x=\"%.1f\" y=\"%.0f\" font-size=\"11\" font-family=\"sans-serif\" "
            "text-anchor=\"middle\">%g</text>\n",
            panel.X(level), panel.top + kPanelHeight - kBottom + 16, level);
    }
    return svg;
}

std::string Legend(const std::vector<Series>& series, double top) {
    std::string svg;
    double x = kLeft;
    for (const Series& s : series) {
        svg += Format("<line x1=\"%.0f\" x2=\"%.0f\" y1=\"%.0f\" y2=\"%.0f\" stroke-width=\"3\" ", x, x + 24, top + 19,
                      top + 19) +
               "stroke=\"" + s.colour + "\"/>\n";
        svg += Format("<text x=\"%.0f\" y=\"%.0f\" font-size=\"12\" font-family=\"sans-serif\">", x + 30, top + 23) +
               s.label + "</text>\n";
        // Each entry gets a fixed 260 pixels, so three entries start at 70, 330 and 590. A fourth
        // would start at 850 and run out of the 900 wide picture.
        x += 260;
    }
    return svg;
}

int LastLevel(const std::vector<Series>& series) {
    int last = 2;
    for (const Series& s : series) {
        for (const LevelSummary& l : *s.levels) last = std::max(last, l.level);
    }
    return last;
}

// The search starts at 1, so the result has a logarithm of at least 0 even when no series holds a
// level.
double Highest(const std::vector<Series>& series, const Value& value) {
    double high = 1.0;
    for (const Series& s : series) {
        for (const LevelSummary& l : *s.levels) high = std::max(high, value(l));
    }
    return high;
}

}  // namespace

std::string BalanceChart::Svg(const std::vector<LevelSummary>& before, const std::vector<LevelSummary>& steady,
                              const std::vector<LevelSummary>& ads) {
    const std::vector<Series> series = {{&before, "#9a9a9a", "before tuning, steady player"},
                                        {&steady, "#2a6fdb", "steady player"},
                                        {&ads, "#e07b1a", "always watches the wheel's ad"}};
    const int lastLevel = LastLevel(series);
    const Value tries = [](const LevelSummary& l) { return l.meanTries; };
    const Value coins = [](const LevelSummary& l) { return l.coinsIn; };
    const double triesHigh = std::ceil(Highest(series, tries));
    const Panel triesPanel{0.0, lastLevel, 0.0, std::max(5.0, triesHigh), false};
    // Rounds up to a whole power of ten, so a highest value of 3400 gives an axis up to 10000.
    const double coinsHigh = std::pow(10.0, std::ceil(std::log10(Highest(series, coins))));
    const Panel coinsPanel{kPanelHeight, lastLevel, 10.0, coinsHigh, true};
    std::string svg =
        Format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\">\n",
               kWidth, 2 * kPanelHeight + kLegendHeight, kWidth, 2 * kPanelHeight + kLegendHeight) +
        "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    std::vector<double> triesTicks;
    for (double t = 0.0; t <= triesPanel.high; t += 1.0) triesTicks.push_back(t);
    svg += Axes(triesPanel, "battles to pass each level (mean over the runs)", triesTicks);
    std::vector<double> coinTicks;
    for (double c = 10.0; c <= coinsHigh; c *= 10.0) coinTicks.push_back(c);
    svg += Axes(coinsPanel, "coins paid out per level (log scale)", coinTicks);
    for (const Series& s : series) {
        svg += Line(triesPanel, s, tries);
        svg += Line(coinsPanel, s, coins);
    }
    svg += Legend(series, 2 * kPanelHeight);
    return svg + "</svg>\n";
}
