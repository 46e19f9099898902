#pragma once
#include "SenderLine.h"
