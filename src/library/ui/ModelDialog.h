// The Add dialog "ADD": brand, model, baud rate, parity and the four codes of a new model. 确定 creates the
// brand folder when needed and the model file from the template by the fill rule. The codes are taken in
// every form the code reader reads (CodeText.h) and stored in the file's hex form; under each code field
// a preview shows, as it is typed, the bytes that will be stored, or the piece that cannot be read.
//
// The same dialog changes a model (修改) or copies it under a new name (复制): it opens filled with the
// model's values, and 确定 writes the model file's own bytes back with only the six values changed
// (ReplaceModelValues), staged and renamed as a new model is.
//
// Laid out from its dialog template in dialog units. The template asks for the "System" font at 10 points,
// which Linux does not have; the dialog uses the main dialog's Chinese font at 10 points instead, in which
// every label fits its frame.
#pragma once

#include "CommandTable.h"
#include "LibraryLock.h"
#include "Lists.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

class QLineEdit;

// Control ids of the Add dialog.
enum : int {
    IDC_ADD_PARITY = 1036,
    IDC_ADD_CANCEL = 1040,
    IDC_ADD_CONFIRM = 1041,
    IDC_ADD_BAUD = 1057,
    IDC_ADD_OPEN = 1061,
    IDC_ADD_CLOSE = 1062,
    IDC_ADD_VGA = 1063,
    IDC_ADD_HDMI = 1064,
    IDC_ADD_BRAND = 1065,
    IDC_ADD_MODEL = 1066,
    // The previews under the four code fields.
    IDC_ADD_OPEN_BYTES = 1067,
    IDC_ADD_CLOSE_BYTES = 1068,
    IDC_ADD_VGA_BYTES = 1069,
    IDC_ADD_HDMI_BYTES = 1070,
};

struct CModelText;
struct CModelValues;

class CModelDialog : public QDialog {
    Q_OBJECT
public:
    explicit CModelDialog(QWidget* parent = nullptr);
    ~CModelDialog() override;

    // Runs the dialog modally and returns its result, the way the runner in place runs it.
    int DoModal();
    // How DoModal runs a dialog: exec() unless a test has put its own in place (an empty one puts exec()
    // back).
    using CModalRunner = std::function<int(CModelDialog&)>;
    static void SetModalRunner(CModalRunner runner);

    // Data exchange: true takes the controls into the members, false the members into the controls.
    void UpdateData(bool saveAndValidate);
    void OnInitDialog();
    // Shows brand in the brand field as the dialog opens; a brand put there so is nothing typed.
    void PrefillBrand(const std::string& brand);

    // What 确定 does with the file: a new model from the template, the model opened changed in place (a
    // new name moves it), or a copy of it under a new name.
    enum class Mode { Add, Edit, Duplicate };
    // Opens with the model's brand, name and values (as its file gives them; a rate or parity the lists
    // lack selects none) for mode Edit or Duplicate; what is shown so is nothing typed.
    void OpenModel(Mode mode, const std::string& brand, const std::string& model, const CModelText& values);
    Mode OpenedAs() const { return m_mode; }
    // 确定: checks what was typed and saves the model; the dialog stays open when it does not.
    void OnConfirm();
    // 取消: ends the dialog without saving and without asking.
    void OnDiscard();
    // Whether 确定 saved a model file (m_strBrand and m_strModel name it).
    bool Saved() const { return m_bSaved; }
    // After a save: the library's lock it was made under, for the caller to hold while it tells the change.
    std::unique_ptr<CLibraryLock> TakeLock() { return std::move(m_lock); }
    // Whether the fields or lists differ from how the dialog opened.
    bool HasTyping() const;

    QWidget* GetDlgItem(int id) const { return m_items.value(id, nullptr); }

    CComboBox m_comboParity;
    CComboBox m_comboBaudRate;
    std::string m_strBrand;
    std::string m_strModel;
    std::string m_strBaudRate;
    std::string m_strParityName;
    CodeSet m_codes;

public slots:
    // Escape and the frame's close button: with something typed, the user is asked first (default No).
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    QLineEdit* Edit(int id) const;
    // Shows why a field cannot be used and puts the cursor in it; the dialog stays open.
    void Refuse(int id, const std::string& message);
    // Says what is missing and puts the focus on the list that must be chosen from.
    void RefuseChoice(int id, const std::string& message);

    // The fields' texts and the lists' positions, in a fixed order.
    QStringList Typed() const;
    // Shows under the code field id what its text will store.
    void UpdatePreview(int id);
    // Writes the model file of m_strBrand/m_strModel; false when a message said why not.
    bool SaveNew(const std::string& modelPath, const CModelValues& values);
    bool SaveOpened(const std::string& modelPath, const std::string& openedPath, const CModelValues& values);

    QHash<int, QWidget*> m_items;
    // What the fields and lists held when the dialog opened.
    QStringList m_opened;
    bool m_bSaved = false;
    Mode m_mode = Mode::Add;
    // The brand and model the dialog was opened with (Edit and Duplicate; the brand also when prefilled),
    // as the file system gave them.
    std::string m_strOpenedBrand;
    std::string m_strOpenedModel;
    std::unique_ptr<CLibraryLock> m_lock;
};
