// The code library in the main dialog: the brand and model lists, loading a model into the code fields and
// the baud and parity lists, adding a model through the Add dialog, deleting a brand or a model.
#pragma once

#include "ModelLoad.h"

#include <string>

class CComboBox;
class CListBox;
class QMenu;
class QPoint;
class QString;
class QWidget;

// What the library panel needs of the window that shows it.
class CLibraryView {
public:
    // The brand and model lists (sorted).
    virtual CListBox& BrandList() = 0;
    virtual CListBox& ModelList() = 0;
    // The lists that show the loaded model's baud rate and parity, in their own order.
    virtual CComboBox& BaudList() = 0;
    virtual CComboBox& ParityList() = 0;
    // Shows a code set's commands (the file's bytes) in the code fields.
    virtual void ShowCodeSet(const CodeSet& codes) = 0;
    // Shows the window's values in its controls again, as they are.
    virtual void UpdateControls() = 0;
    // The status line under the panels.
    virtual void SetStatus(const QString& text) = 0;
    // The window that owns the panel's message boxes.
    virtual QWidget* OwnerWindow() = 0;
    // Entries the window adds to the model list's menu, after 修改 and 复制, for the model (brand and model
    // as the lists show them); the panel lists the library again when one of them changed it.
    virtual void AddModelActions(QMenu& /*menu*/, const std::string& /*brand*/,
                                 const std::string& /*model*/) {}

protected:
    ~CLibraryView() = default;
};

class CLibraryPanel {
public:
    // A new panel starts with no brand selected.
    explicit CLibraryPanel(CLibraryView& view);
    CLibraryPanel(const CLibraryPanel&) = delete;
    CLibraryPanel& operator=(const CLibraryPanel&) = delete;

    // Fills the brand list from the code library, the parity list with its names and the baud list with its
    // rates; NONE and 9600 are selected until a model is loaded.
    void FillLists();

    // A brand selected: its models are listed, and its folder is where the next model is read from.
    void OnSelchangeBrand();
    // A model selected: read and checked, its values shown. A file that cannot be read throws and changes
    // nothing; a model that fails the check is loaded all the same and the status line says why.
    void OnSelchangeModel();
    // 增加: runs the Add dialog (the selected brand filled in), then lists the brands again; a model it saved
    // is then selected and loaded.
    void OnAddModel();
    // 修改 (a double-click on a model, or its context menu): the Add dialog opens with the selected model's
    // brand, name and values; a model saved so is selected and loaded again. 复制 does the same for a copy
    // under a new name. Without a model selected nothing happens; a file that cannot be read throws.
    void OnEditModel();
    void OnDuplicateModel();
    // The model list's context menu at at (the list's viewport coordinates): 修改 and 复制 of the model
    // under it, which it selects first. Returns the menu shown, nullptr over no model.
    QMenu* OnModelContextMenu(const QPoint& at);
    // 删除 and DEL: each asks first; what cannot be deleted stays listed and throws with what stayed.
    void OnDeleteBrand();
    void OnDeleteModel();
    // 导出代码库… and 导入代码库… (ShareDialogs.h); after an import that wrote models the brands are listed
    // again, with the brand and model selected before selected and loaded again.
    void OnExportLibrary();
    void OnImportLibrary();
    // 查找型号… and Ctrl+F: the search window (FindModelDialog.h); the entry chosen is selected in the two
    // lists and loaded as clicks on it do.
    void OnFindModel();
    // 检查代码库…: the library's check report (ShareDialogs.h).
    void OnCheckLibrary();
    // 添加新示例…: the samples of samplesRoot the library lacks added (ShareDialogs.h), then the library
    // shown again.
    void OnAddSamples(const std::string& samplesRoot);
    // The brands listed again from the library as it is now (after a sync or a restore), with the brand
    // and model selected before selected and loaded again where they are still there.
    void ShowLibraryAgain();

    // "./232Code/<brand>" of the brand selected last; empty until a brand is selected.
    const std::string& SelectedBrandPath() const { return m_strBrandPath; }
    // The model loaded last, or nullptr before the first load. Its check says whether it may be sent.
    const CModelLoad* Loaded() const { return m_bModelLoaded ? &m_load : nullptr; }
    // The loaded model's name as listed (bytes); empty before the first load.
    const std::string& LoadedModel() const { return m_strLoadedModel; }
    // Whether the loaded model is the one the two lists select, under the brand selected: what a download
    // of it would log and show.
    bool LoadedIsSelected();

private:
    // The brand path of the brand selected last: "./232Code/<brand>"; empty until a brand is selected.
    std::string m_strBrandPath;

    void AddBrandEntries();
    // After a run of the Add dialog: the brand list filled again from the library, the controls shown anew.
    void RelistBrands();
    // The brand and model selected in the two lists; false when either has no selection.
    bool SelectedModel(std::string& brand, std::string& model);
    // Runs the Add dialog on the selected model (edit = false: a copy of it).
    void OpenSelectedModel(bool edit);
    // Selects brand and model in the lists and loads the model; a name not listed stops there.
    void ShowAdded(const std::string& brand, const std::string& model);
    // Selects a baud rate in the baud list (an entry of its own for a rate the list lacks); none for -1.
    void ShowBaudRate(int rate);
    // Selects the parity list's position of a parity code; one outside the list selects none.
    void SelectParityEntry(int index);

    CLibraryView& m_view;
    CModelLoad m_load;
    std::string m_strLoadedModel;
    // The brand whose models are listed, and the brand of the loaded model.
    std::string m_strListedBrand;
    std::string m_strLoadedBrand;
    bool m_bModelLoaded = false;
};
