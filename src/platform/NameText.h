// The text layer's part in judging names: what the library core's name check (CheckTypedName) needs of
// Unicode and of GBK, which the core has no tables for.
#pragma once

#include "TextBytes.h"

// GBK read through the text layer, Unicode normalisation NFC, and the GBK form of a text (code page 936 on
// Windows, Qt's GBK converter elsewhere).
CNameText QtNameText();
