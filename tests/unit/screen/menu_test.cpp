/*
 * Checks mainMenu through recorded host calls and framebuffer pixels. mainMenu(1) draws
 * everything: a full-screen fill, the bar with two dividers and three centred labels, and then the
 * title. Each later mainMenu(0) call counts time and, when the attract screen changes, redraws
 * only the area above the bar. The screens cycle from title to description after 500 calls, to
 * controls after 2000, and back to the title after 2000. A background toggle redraws everything
 * for the current screen and restarts its count.
 */
#include <gtest/gtest.h>

#include "host/host.h"
#include "host/settings.h"
#include "screen/menu.h"
#include "screen/palette.h"
#include "support/screentest.h"

namespace {

class Menu : public ScreenTest {
  protected:
    // Calls mainMenu(0) n times; what the last of them drew (see drawn()).
    static std::string advance(int n) {
        // Every call before the last must draw nothing. If one does, the string names that call
        // instead of a screen, which makes the test fail with a readable message.
        for (int i = 1; i < n; ++i) {
            host::recordCalls(true);
            mainMenu(0);
            if (!host::calls().empty()) return "early at call " + std::to_string(i);
        }
        host::recordCalls(true);
        mainMenu(0);
        return drawn();
    }
    // What the recorded calls drew: "bar+" when the bar, then the attract screen named
    // by its first text; "" for nothing.
    static std::string drawn() {
        // Dividers are drawn only together with the bar, so any vertical line means the bar was
        // drawn.
        std::string what = callsOf("FBDrawVLine").empty() ? "" : "bar+";
        for (const host::Call& c : callsOf("FBDrawString"))
            if (c.args[1] < 440) return what + c.text;
        return what;
    }
    // Drawing at y 596, below the 576-row screen, only measures. The label's width comes from
    // FBDrawString's return value.
    static int width(const char* label) { return FBDrawString(0, 596, 30, label, 0, 0); }
};

TEST_F(Menu, AFullDrawingShowsTheBarItsDividersAndCentredLabelsThenTheTitle) {
    struct Case {
        int offX, endX;
        int dividers[2];
        int centres[3];
    } cases[] = {
        {40, 680, {253, 466}, {146, 359, 572}}, // fields of 213 pixels
        {0, 720, {240, 480}, {120, 360, 600}},
        {41, 680, {254, 467}, {147, 360, 573}}, // 639 / 3 = 213
    };
    // In the first case the bar is 640 wide, giving three fields of 213. The dividers fall at 40 +
    // 213 = 253 and 466, and the centres at 40 + 106 = 146, 359 and 572.
    for (const Case& c : cases) {
        settings.off_x = c.offX, settings.end_x = c.endX;
        host::recordCalls(true);
        mainMenu(1);
        std::vector<host::Call> rects = callsOf("FBFillRect");
        ASSERT_EQ(rects.size(), 3u);
        // The fills come in this order: the whole screen, the bar at row 445 and 60 high, and then
        // the area above the bar.
        EXPECT_EQ(rects[0].args, (std::vector<int>{0, 0, 720, 576, 1}));
        EXPECT_EQ(rects[1].args, (std::vector<int>{c.offX, 445, c.endX - c.offX, 60, 8}));
        EXPECT_EQ(rects[2].args, (std::vector<int>{0, 0, 720, 440, 1}));
        std::vector<host::Call> lines = callsOf("FBDrawVLine");
        ASSERT_EQ(lines.size(), 2u);
        for (int k = 0; k < 2; ++k)
            EXPECT_EQ(lines[k].args, (std::vector<int>{c.dividers[k], 440, 70, 1}));
        std::vector<host::Call> texts = callsOf("FBDrawString");
        ASSERT_EQ(texts.size(), 9u);
        const char* labels[] = {"1: SPIELEN", "2: LEVELPACKS", "3: ENDE"};
        for (int k = 0; k < 3; ++k) {
            // Each label is measured with the off-screen call before it is drawn.
            EXPECT_EQ(texts[2 * k].args, (std::vector<int>{0, 596, 30, 0, 0}));
            EXPECT_EQ(texts[2 * k + 1].text, labels[k]);
            EXPECT_EQ(texts[2 * k + 1].args,
                      (std::vector<int>{c.centres[k] - width(labels[k]) / 2, 462, 30, 2, 0}));
        }
        EXPECT_EQ(texts[6].text, "T A R V O");
        EXPECT_EQ(texts[6].args, (std::vector<int>{220, 170, 100, 2, 0}));
        EXPECT_EQ(texts[7].args, (std::vector<int>{500, 310, 30, 2, 0}));
        EXPECT_EQ(texts[7].text, "Version 0.2");
        EXPECT_EQ(texts[8].args, (std::vector<int>{500, 350, 30, 2, 0}));
        EXPECT_EQ(texts[8].text, "by Karmul");
    }
}

TEST_F(Menu, TheDividersCutTheBarInTheBackgroundColour) {
    // A label wider than its field covers a divider. The built-in font (a host without
    // FreeType, as in the receiver's build) does not fit "2: LEVELPACKS" into the 213 pixels
    // of a field in the usual safe area, the receiver fonts do; the whole screen's fields of 240
    // pixels take either.
    for (const char* label : {"1: SPIELEN", "2: LEVELPACKS", "3: ENDE"})
        if (width(label) > 212) settings.off_x = 0, settings.end_x = 720;
    const int barWidth = settings.end_x - settings.off_x, field = barWidth / 3;
    const int dividers[] = {settings.off_x + field, settings.off_x + 2 * field};
    settings.backgroundIndex = 0;
    mainMenu(1);
    for (int divider : dividers) {
        // Each divider column covers rows 440 to 509, the 70 rows of its FBDrawVLine. With
        // backgroundIndex 0 these pixels show ColourTv, while the bar pixels on both sides stay
        // ColourDarkBlue.
        for (int y = 440; y < 510; ++y) EXPECT_EQ(at(divider, y), ColourTv) << divider << "," << y;
        for (int y = 445; y < 505; ++y) {
            EXPECT_EQ(at(divider - 1, y), ColourDarkBlue);
            EXPECT_EQ(at(divider + 1, y), ColourDarkBlue);
        }
    }
    // The dark blue pixels are the bar's area minus its two divider columns of 60 rows and minus
    // the white label pixels inside the bar.
    EXPECT_EQ(count(ColourDarkBlue),
              barWidth * 60 - 2 * 60 - count(ColourWhite, settings.off_x, 445, barWidth, 60));
    EXPECT_EQ(at(settings.off_x, 445), ColourDarkBlue);
    EXPECT_EQ(at(settings.end_x - 1, 504), ColourDarkBlue);
    if (settings.off_x > 0) {
        EXPECT_EQ(at(settings.off_x - 1, 445), ColourTv);
    }
    if (settings.end_x < 720) {
        EXPECT_EQ(at(settings.end_x, 504), ColourTv);
    }
    // The labels lie in their fields, in the bar.
    for (int left : {int(settings.off_x), dividers[0], dividers[1]})
        EXPECT_GT(count(ColourWhite, left + 1, 462, field - 1, 30), 0) << left;
    // No white may appear in rows 440 to 461 or 492 to 575, so every label stays within rows 462
    // to 491.
    EXPECT_EQ(count(ColourWhite, 0, 440, 720, 22) + count(ColourWhite, 0, 492, 720, 84), 0);
}

TEST_F(Menu, TheAttractScreensTakeTurnsAboveTheBarAndDrawNothingBetween) {
    mainMenu(1);
    // Nothing later may overwrite this mark, which shows the bar is drawn only once.
    host::framebuffer()[500 * 720 + 100] = ColourOrange; // a mark in the bar
    EXPECT_EQ(advance(500), "Spielbeschreibung:");
    // The attract screens clear only rows 0 to 439.
    EXPECT_EQ(callsOf("FBFillRect")[0].args, (std::vector<int>{0, 0, 720, 440, 1}));
    EXPECT_EQ(advance(2000), "Spielsteuerung:");
    EXPECT_EQ(advance(2000), "T A R V O");
    EXPECT_EQ(advance(500), "Spielbeschreibung:");
    EXPECT_EQ(at(100, 500), ColourOrange); // the bar was never drawn again
}

TEST_F(Menu, ANewBackgroundRedrawsTheCurrentScreenAndRestartsItsTime) {
    mainMenu(1);
    EXPECT_EQ(advance(500), "Spielbeschreibung:");
    // After 700 more calls the screen has not changed yet, so nothing is drawn.
    EXPECT_EQ(advance(700), "");
    toggleBackground();
    host::recordCalls(true);
    mainMenu(0);
    EXPECT_EQ(drawn(), "bar+Spielbeschreibung:");
    // Because the toggle changed the background, the full-screen fill now uses index 0.
    EXPECT_EQ(callsOf("FBFillRect")[0].args, (std::vector<int>{0, 0, 720, 576, 0}));
    EXPECT_EQ(at(5, 300), ColourTv);
    // The 2000 calls count from the redraw, not from when the description first appeared.
    EXPECT_EQ(advance(2000), "Spielsteuerung:");
}

TEST_F(Menu, ARedrawReturnsToTheTitle) {
    mainMenu(1);
    advance(500);
    EXPECT_EQ(advance(2000), "Spielsteuerung:");
    // Ten calls into the controls screen, nothing is drawn.
    EXPECT_EQ(advance(10), "");
    host::recordCalls(true);
    mainMenu(1);
    EXPECT_EQ(drawn(), "bar+T A R V O");
    EXPECT_EQ(advance(500), "Spielbeschreibung:");
}

TEST_F(Menu, TheDescriptionAndControlsReadAsWritten) {
    struct Line {
        int x, y, colour;
        const char* text;
    };
    const std::vector<Line> description = {
        {110, 30, 2, "Spielbeschreibung:"},
        {110, 75, 3, "Die Spielregeln sind ziemlich einfach: 'GEHE ZUM EXIT'"},
        {110, 115, 3, "Bevor du in das Exit springst, versichere dich, dass du"},
        {110, 155, 3, "alle Diamanten eingesammelt hast. Manchmal must du auch"},
        {110, 195, 3, "Kisten auf die gruenen Felder schieben, bevor das Exit"},
        {110, 235, 3, "sich oeffnet. Unterwegs begegnest du Schaltern, Laser"},
        {110, 275, 3, "und Transportfeldern. Entgegen dem original Pelkaron"},
        {110, 315, 3, "bist du nicht allein. Oft must du im Team mit drei"},
        {110, 355, 3, "weiteren Spielern agieren und die Aufgaben koennen"},
        {110, 395, 3, "nur geloest werden, wenn alle zusammen arbeiten..."},
    };
    const std::vector<Line> controls = {
        {90, 30, 2, "Spielsteuerung:"},
        {90, 75, 3, "HOCH, RUNTER, LINKS, RECHTS     - Bewegen"},
        {90, 115, 3, "ROT, GRUEN, GELB, BLAU        - naechster Spieler"},
        {90, 155, 3, "HOME                        - Level abbrechen"},
        {90, 195, 3, "OK                        - Level von vorne"},
        {90, 235, 3, "HELP                  - letzten Zug zurueck"},
        {90, 275, 3, "MUTE              - Pause"},
        {90, 315, 3, "0              - TV Hintergrund ein/aus"},
    };
    mainMenu(1);
    for (const auto* screen : {&description, &controls}) {
        // The description is reached 500 calls after the full drawing, and the controls 2000 calls
        // after that.
        advance(screen == &description ? 500 : 2000);
        std::vector<host::Call> texts = callsOf("FBDrawString");
        ASSERT_EQ(texts.size(), screen->size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Line& line = (*screen)[i];
            EXPECT_EQ(texts[i].text, line.text);
            // Every line is drawn at size 40, with only the heading using colour 2.
            EXPECT_EQ(texts[i].args, (std::vector<int>{line.x, line.y, 40, line.colour, 0}));
        }
    }
}

} // namespace
