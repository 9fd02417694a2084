// The text viewer's font selection, as it runs at every paint: the survey of the public fonts
// (EzfQueryFonts), the logical font created from it (EzfCreateLogFont), made current and measured
// (GpiSetCharSet, GpiQueryFontMetrics). The font's face is opened once before the measurement, as
// the first paint does; nothing after that may open a face or rasterise a glyph.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "gpi/font.h"
#include "gpi/fontlist.h"
#include "pm.h"
#include "shell/bitmapfonts.h"

namespace {

struct Session {
    HAB hab = 0;
    HMQ hmq = 0;
    HPS hps = 0;
    Session() {
        setenv("PM_DISPLAY", "headless", 1);
        setenv("PM_SCREEN", "1024x768", 1);
        setenv("PM_SCRIPT", "/dev/null", 1);  // an empty script: the input is pushed from here
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        hps = WinGetPS(HWND_DESKTOP);
    }
    ~Session() {
        WinReleasePS(hps);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
};

// What the viewer does before it draws a line: returns the line height it draws with.
LONG selectViewerFont(HPS hps) {
    FONTMETRICS fm;
    EzfQueryFonts(hps);
    EzfCreateLogFont(hps, 2, 1, 1, 0);
    GpiSetCharSet(hps, 2);
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    return fm.lMaxBaselineExt;
}

void BM_ViewerFontSelection(benchmark::State& state) {
    Session session;
    selectViewerFont(session.hps);
    if (alMatch[1][1] == 0) {
        state.SkipWithError("no System Monospaced 10 in the public fonts");
        return;
    }
    const long faces = pm::fontFacesOpened(), glyphs = pm::fontGlyphsRasterised();
    for (auto _ : state) benchmark::DoNotOptimize(selectViewerFont(session.hps));
    state.counters["faces_opened"] = static_cast<double>(pm::fontFacesOpened() - faces);
    state.counters["glyphs_rasterised"] = static_cast<double>(pm::fontGlyphsRasterised() - glyphs);
}
BENCHMARK(BM_ViewerFontSelection)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The survey alone, as at every paint after the first.
void BM_Survey(benchmark::State& state) {
    Session session;
    EzfQueryFonts(session.hps);
    const long faces = pm::fontFacesOpened();
    for (auto _ : state) benchmark::DoNotOptimize(EzfQueryFonts(session.hps));
    state.counters["faces_opened"] = static_cast<double>(pm::fontFacesOpened() - faces);
}
BENCHMARK(BM_Survey)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The first survey: the system's list built anew, every record measured as it is first copied
// out (the time includes building the list).
void BM_FirstSurvey(benchmark::State& state) {
    Session session;
    const long faces = pm::fontFacesOpened();
    for (auto _ : state) {
        pm::restorePublicFontList();
        benchmark::DoNotOptimize(EzfQueryFonts(session.hps));
    }
    state.counters["faces_opened"] = static_cast<double>(pm::fontFacesOpened() - faces);
}
BENCHMARK(BM_FirstSurvey)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
