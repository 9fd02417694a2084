// Where File > Save writes the configuration file, and the two operations behind the new-file
// dialog's proposal "rez-configuration" in the program's own directory.
#ifndef KIV_PATH_H
#define KIV_PATH_H

#include "types.h"

// The save target: at most CCHMAXPATH - 1 characters, empty until File > Open or File > New.
extern char filename[CCHMAXPATH];

// The argument vector as main received it; argtest[0] is the canonical path of the executable.
extern char** argtest;

// TRUE when the text fits into filename whole. The dialogs refuse a longer path where it is
// entered, since cutting it would save to a different file than the one the operator named.
BOOL pathFits(const char* path);

// *pathname becomes a new string holding the directory part of argtest[0], "/" included, with
// room to append "rez-configuration". A program path without any "/" gives "" (the proposal then
// lands in the current directory). *pathname is NULL when no memory can be had.
void queryarguments(char** pathname);  // caller frees with free()

// *pathname becomes a new string holding the folder, "/" included, in which the new-file dialog
// proposes "rez-configuration", with room to append it: the program's own (as queryarguments
// gives it) where it was built; the current folder when the program is installed (the data folder
// of an installation lies beside its folder, or that is a system folder or one the user may not
// write), so that no configuration lands among the system's programs. NULL without memory.
void queryProposalFolder(char** pathname);  // caller frees with free()

// Copies *pathname into filename as entered: no trimming, no conversion.
BOOL updatepath(char** pathname);  // FALSE (nothing stored) when longer than 259 characters

#endif
