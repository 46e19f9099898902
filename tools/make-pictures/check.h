// Checks that the picture files are what the program needs: sizes, PNG colour
// types, transparency where wanted, a quiet tiling seam and a light enough
// background for black text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pictures {

// The problems found in one picture file, given its name (as written by
// make-pictures) and its bytes; empty when the file is fine.
QStringList checkFile(const QString& fileName, const QByteArray& png);

// Checks every picture file in dir; prints each problem to stderr.
// Returns the number of problems.
int checkFolder(const QString& dir);

// Compares the pictures in dir with what the generator draws now (the committed
// files must not be stale) and checks that two runs draw the same pixels.
// Prints each difference to stderr; returns the number of differences.
int compareFolder(const QString& dir);

} // namespace pictures
