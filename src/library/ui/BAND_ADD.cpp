#include "BAND_ADD.h"

BAND_ADD::BAND_ADD(QWidget* parent) : QDialog(parent) {}
