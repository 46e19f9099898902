// The Add dialog "ADD": brand, model, baud rate, parity and the four codes of a new model.
#pragma once

#include <QDialog>

class BAND_ADD : public QDialog {
    Q_OBJECT
public:
    explicit BAND_ADD(QWidget* parent = nullptr);
};
