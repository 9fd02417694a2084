// Where File > Save writes the configuration file, and the two operations behind the new-file
// dialog's proposal "rez-configuration" in the program's own directory.
#ifndef KIV_PATH_H
#define KIV_PATH_H

#include "pm.h"

#ifndef CCHMAXPATH
#define CCHMAXPATH 260
#endif

// The save target: at most CCHMAXPATH - 1 characters, empty until File > Open or File > New.
extern char filename[CCHMAXPATH];

// The argument vector as main received it; argtest[0] is the canonical path of the executable.
extern char** argtest;

// TRUE when the text fits into filename whole. The dialogs refuse a longer path where it is
// entered, since cutting it would save to a different file than the one the operator named.
BOOL pathfits(const char* path);

// *pathname becomes a new string holding the directory part of argtest[0], "/" included, with
// room to append "rez-configuration". A program path without any "/" gives "" (the proposal then
// lands in the current directory). *pathname is NULL when no memory can be had.
void queryarguments(char** pathname);   // caller frees with free()

// Copies *pathname into filename as entered: no trimming, no conversion.
BOOL updatepath(char** pathname);        // FALSE (nothing stored) when longer than 259 characters

#endif
