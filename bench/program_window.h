// program_window.h - the program's main window as the program makes it, showing a file of many
// lines, for the benchmarks of the view.
#ifndef BENCH_PROGRAM_WINDOW_H
#define BENCH_PROGRAM_WINDOW_H

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "pm.h"
#include "resources/resources.h"
#include "shell/mainwindow.h"
#include "shell/textload.h"
#include "shell/viewer.h"
#include "tests/support/loop.h"

// Maximised, as at start-up; the About box that it shows first must find its Enter queued.
inline void openProgramMainWindow() {
    WinRegisterClass(hab, "CLIENT", ClientWndProc, CS_SIZEREDRAW, 0);
    WinLoadString(hab, 0, ID_RESOURCE, sizeof szTitle, szTitle);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                  FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON | FCF_AUTOICON;
    hWndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flags, "CLIENT", szTitle, 0, 0,
                                   ID_RESOURCE, &hWndClient);
}

// A file of that many short lines at path, loaded into the view.
inline void showLines(const std::string& path, long lines) {
    {
        std::ofstream out(path, std::ios::binary);
        for (long i = 0; i < lines; ++i) out << "line " << i << ": the caller was called back and verified\n";
    }
    char reason[CCHMAXREASON];
    TotalLines = 0;
    load_file(path.c_str(), &TotalLines, reason);
    ViewSetScrollRanges();
}

// Back to the top of the view when the next step would reach the end, outside the timing.
inline void keepRoom(benchmark::State& state, LONG step) {
    if (iVscrollPos + step <= iVscrollMax) return;
    state.PauseTiming();
    WinSendMsg(hWndClient, WM_VSCROLL, 0, MPFROM2SHORT(0, SB_SLIDERTRACK));
    pmtest::settle(hab);
    state.ResumeTiming();
}

#endif
