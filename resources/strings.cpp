// strings.cpp - the string table.
#include "resources/resources.h"

const STRINGTEMPLATE kivTitle = {"KiV Configurator ver .170a"};
