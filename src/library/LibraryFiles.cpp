#include "LibraryFiles.h"
