// The code library in the main dialog: browsing brands, loading a model, adding and deleting.
#include "LibraryPanel.h"

#include "ChangeLock.h"
#include "CodeLibrary.h"
#include "FileNames.h"
#include "FindModelDialog.h"
#include "HandlerGuard.h"
#include "LibraryChangeNotes.h"
#include "LibraryFiles.h"
#include "Lists.h"
#include "MessageBoxes.h"
#include "ModelCheck.h"
#include "ModelDialog.h"
#include "ModelFile.h"
#include "ShareDialogs.h"
#include "Text.h"

#include "Translate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

// What the baud list shows until a model is loaded.
constexpr int kStartBaudRate = 9600;

// A name from the file system, as UTF-8 text for a message.
std::string ShownName(const std::string& bytes) {
    return FromNameBytes(bytes).toStdString();
}

void AddEntries(CListBox& list, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        list.AddString(name);
    }
}

// The position of the entry whose bytes are name, or -1.
int FindEntry(const CListBox& list, const std::string& name) {
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.GetText(i) == name) {
            return i;
        }
    }
    return -1;
}

// The model list's tool tip for the loaded entry: its Models= and Source=, a line each; empty without.
QString NotesTip(const CModelText& values) {
    QStringList lines;
    if (!values.models.empty()) {
        lines << QCoreApplication::translate("LibraryPanel", "适用型号：%1")
                     .arg(FromUtf8(FileBytesAsUtf8(values.models)));
    }
    if (!values.source.empty()) {
        lines << QCoreApplication::translate("LibraryPanel", "来源：%1")
                     .arg(FromUtf8(FileBytesAsUtf8(values.source)));
    }
    return lines.join(QLatin1Char('\n'));
}

bool ExistsNoFollow(const std::string& path) {
    return TypeOf(path, false) != EntryType::None;
}

const char kDeleteQuestion[] = QT_TRANSLATE_NOOP("LibraryPanel", "Are you sure you want to delete：");
const char kDeleteCaption[] = "DELETE";

bool ConfirmDelete(QWidget* owner, const std::string& name) {
    return MessageBoxes().Show(
               owner, QCoreApplication::translate("LibraryPanel", kDeleteQuestion) + FromNameBytes(name),
               QString::fromUtf8(kDeleteCaption), MbButtons::YesNo, MbIcon::None) == kIdYes;
}

// What stayed of a brand folder, for the message that says it was not deleted.
std::string DescribeStayed(const std::string& brandPath, const std::vector<CDeleteFailure>& failures) {
    if (failures.empty()) {
        return text::Format(text::translate("LibraryPanel", "文件夹 %1 仍然存在。"), {brandPath});
    }
    constexpr std::size_t kShown = 8;
    std::string text = text::translate("LibraryPanel", "以下内容无法删除：");
    for (std::size_t i = 0; i < failures.size() && i < kShown; ++i) {
        text += "\n" + failures[i].description;
    }
    if (failures.size() > kShown) {
        text += "\n" + text::Format(text::translate("LibraryPanel", "……共 %1 项。"),
                                    {std::to_string(failures.size())});
    }
    return text;
}

} // namespace

CLibraryPanel::CLibraryPanel(CLibraryView& view) : m_view(view) {
    m_strBrandPath.clear();
}

void CLibraryPanel::FillLists() {
    AddBrandEntries();
    CComboBox& parity = m_view.ParityList();
    for (const char* name : kParityNames) {
        parity.AddString(name);
    }
    parity.SetCurSel(0);
    CComboBox& baud = m_view.BaudList();
    for (int rate : kBaudRates) {
        baud.AddString(std::to_string(rate));
    }
    baud.SetCurSel(BaudListPosition(kStartBaudRate));
}

void CLibraryPanel::AddBrandEntries() {
    std::vector<std::string> names;
    ListBrandFolders(kCodeLibraryRoot, names);
    AddEntries(m_view.BrandList(), names);
}

void CLibraryPanel::RelistBrands() {
    m_view.BrandList().ResetContent();
    m_view.UpdateControls();
    AddBrandEntries();
}

void CLibraryPanel::OnSelchangeBrand() {
    CListBox& brands = m_view.BrandList();
    CListBox& models = m_view.ModelList();
    const std::string brand = brands.GetText(brands.GetCurSel());
    m_strBrandPath = BrandPath(brand);
    m_strListedBrand = brand;
    models.ResetContent();
    // A brand folder that cannot be read (or, in a team library, a link) stays listed; choosing it says why.
    if (std::string problem = BrandProblem(kCodeLibraryRoot, brand); !problem.empty()) {
        throw CFileError(problem, m_strBrandPath);
    }
    std::vector<std::string> names;
    ListModelFiles(m_strBrandPath, names);
    AddEntries(models, names);
}

void CLibraryPanel::OnSelchangeModel() {
    CListBox& models = m_view.ModelList();
    const std::string model = models.GetText(models.GetCurSel());
    // Read first: a file that cannot be read ends the handler before anything changes.
    m_load = LoadModel(m_strBrandPath, model, ShownName(model));
    m_strLoadedModel = model;
    m_strLoadedBrand = m_strListedBrand;
    m_bModelLoaded = true;
    const CModelText& values = m_load.text;
    if (QListWidgetItem* item = models.Widget()->item(models.GetCurSel())) {
        item->setToolTip(NotesTip(values));
    }

    // The lists show what a download would send, and nothing when it would send nothing.
    std::uint32_t rate = 0;
    ShowBaudRate(CheckBaudRateText(values.baudRate, rate).empty() ? static_cast<int>(rate) : -1);
    std::uint32_t parity = 0;
    SelectParityEntry(CheckParityText(values.parity, parity).empty() ? static_cast<int>(parity) : -1);

    m_view.SetStatus(m_load.problem.empty()
                         ? QString()
                         : FromUtf8(m_load.problem) +
                               QCoreApplication::translate("LibraryPanel", "（不能写入一体机）"));
    m_view.ShowCodeSet(values.codes);
}

void CLibraryPanel::ShowBaudRate(int rate) {
    CComboBox& list = m_view.BaudList();
    QComboBox* combo = list.Widget();
    // A rate outside those of the list is shown as an entry of its own behind them. Changed from code, the
    // list tells no one.
    const QSignalBlocker quiet(combo);
    while (combo->count() > static_cast<int>(std::size(kBaudRates))) {
        combo->removeItem(combo->count() - 1);
    }
    int position = rate > 0 ? BaudListPosition(rate) : -1;
    if (rate > 0 && position < 0) {
        combo->addItem(QString::number(rate));
        position = combo->count() - 1;
    }
    list.SetCurSel(position);
}

void CLibraryPanel::SelectParityEntry(int index) {
    // The position is the parity code; one outside the list leaves it without a selection.
    m_view.ParityList().SetCurSel(index);
}

void CLibraryPanel::OnAddModel() {
    std::string brand;
    std::string model;
    bool saved = false;
    // What is selected now stays selected when nothing is added.
    std::string selectedBrand;
    if (m_view.BrandList().GetCurSel() >= 0) {
        selectedBrand = m_view.BrandList().GetText(m_view.BrandList().GetCurSel());
    }
    // Held from the save until the change is told (a team library's commit).
    std::unique_ptr<CLibraryLock> lock;
    {
        CModelDialog dlg;
        // The brand selected in the main dialog is where a new model most often goes.
        CListBox& brands = m_view.BrandList();
        if (brands.GetCurSel() >= 0) {
            dlg.PrefillBrand(brands.GetText(brands.GetCurSel()));
        }
        dlg.DoModal();
        saved = dlg.Saved();
        lock = dlg.TakeLock();
        brand = dlg.m_strBrand;
        model = dlg.m_strModel;
    }
    // Rebuilt after every run, whatever the dialog did; without a new model the model list and the brand
    // path stay.
    RelistBrands();
    if (saved) {
        NoteModelSaved(CModelDialog::Mode::Add, std::string(), std::string(), CModelText{}, brand, model);
        lock.reset();
        ShowAdded(brand, model);
    } else if (!selectedBrand.empty()) {
        // The model list was not touched: only the brand's entry comes back, quietly.
        m_view.BrandList().SetCurSel(FindEntry(m_view.BrandList(), selectedBrand));
    }
}

bool CLibraryPanel::LoadedIsSelected() {
    std::string brand;
    std::string model;
    return m_bModelLoaded && SelectedModel(brand, model) && brand == m_strLoadedBrand &&
           model == m_strLoadedModel;
}

void CLibraryPanel::OnEditModel() {
    OpenSelectedModel(true);
}

QMenu* CLibraryPanel::OnModelContextMenu(const QPoint& at) {
    QListWidget* list = m_view.ModelList().Widget();
    QListWidgetItem* item = list->itemAt(at);
    if (!item) {
        return nullptr;
    }
    // The model the menu is about is the one selected and shown.
    list->setCurrentItem(item);
    QWidget* owner = m_view.OwnerWindow();
    auto* menu = new QMenu(owner);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(menu->addAction(QCoreApplication::translate("LibraryPanel", "修改")),
                     &QAction::triggered, menu,
                     [this, owner] { RunGuarded(owner, [this] { OnEditModel(); }); });
    QObject::connect(menu->addAction(QCoreApplication::translate("LibraryPanel", "复制")),
                     &QAction::triggered, menu,
                     [this, owner] { RunGuarded(owner, [this] { OnDuplicateModel(); }); });
    std::string brand;
    std::string model;
    if (SelectedModel(brand, model)) {
        m_view.AddModelActions(*menu, brand, model);
    }
    menu->popup(list->viewport()->mapToGlobal(at));
    return menu;
}

void CLibraryPanel::OnDuplicateModel() {
    OpenSelectedModel(false);
}

bool CLibraryPanel::SelectedModel(std::string& brand, std::string& model) {
    CListBox& brands = m_view.BrandList();
    CListBox& models = m_view.ModelList();
    const int brandSel = brands.GetCurSel();
    const int modelSel = models.GetCurSel();
    if (brandSel < 0 || modelSel < 0) {
        return false;
    }
    brand = brands.GetText(brandSel);
    model = models.GetText(modelSel);
    return true;
}

void CLibraryPanel::OpenSelectedModel(bool edit) {
    std::string brand;
    std::string model;
    if (!SelectedModel(brand, model)) {
        return;
    }
    if (!IsSinglePathPart(brand) || !IsSinglePathPart(model + kModelExtension)) {
        throw std::runtime_error(
            text::Format(text::translate("LibraryPanel", "“%1”不是型号文件的名称。"), {ShownName(model)}));
    }
    // The values as the file gives them now, even when they fail the check: the dialog is where they are
    // put right.
    const CModelLoad load = LoadModel(BrandPath(brand), model, ShownName(model));
    std::string savedBrand;
    std::string savedModel;
    std::unique_ptr<CLibraryLock> lock;
    {
        CModelDialog dlg;
        dlg.OpenModel(edit ? CModelDialog::Mode::Edit : CModelDialog::Mode::Duplicate, brand, model,
                      load.text);
        dlg.DoModal();
        if (!dlg.Saved()) {
            return;
        }
        savedBrand = dlg.m_strBrand;
        savedModel = dlg.m_strModel;
        lock = dlg.TakeLock();
    }
    NoteModelSaved(edit ? CModelDialog::Mode::Edit : CModelDialog::Mode::Duplicate, brand, model, load.text,
                   savedBrand, savedModel);
    lock.reset();
    RelistBrands();
    ShowAdded(savedBrand, savedModel);
}

void CLibraryPanel::ShowAdded(const std::string& brand, const std::string& model) {
    // The new model is selected and loaded, as the user's clicks on its brand and on it would do.
    CListBox& brands = m_view.BrandList();
    const int brandEntry = FindEntry(brands, brand);
    if (brandEntry < 0) {
        return;
    }
    brands.SetCurSel(brandEntry);
    OnSelchangeBrand();
    CListBox& models = m_view.ModelList();
    const int modelEntry = FindEntry(models, model);
    if (modelEntry < 0) {
        return;
    }
    models.SetCurSel(modelEntry);
    OnSelchangeModel();
}

void CLibraryPanel::OnDeleteBrand() {
    CListBox& brands = m_view.BrandList();
    const int sel = brands.GetCurSel();
    if (sel < 0) {
        return;
    }
    const std::string brand = brands.GetText(sel);
    if (brand.empty()) {
        return;
    }
    if (!IsSinglePathPart(brand)) {
        throw std::runtime_error(text::Format(
            text::translate("LibraryPanel", "“%1”不是品牌文件夹的名称，没有删除。"), {ShownName(brand)}));
    }
    if (!ConfirmDelete(m_view.OwnerWindow(), brand)) {
        return;
    }
    const std::unique_ptr<CLibraryLock> lock = LockForChange(m_view.OwnerWindow());
    if (!lock) {
        return;
    }
    const std::string brandPath = BrandPath(brand);
    // A link is removed as a link; in a team library nothing is removed behind a linked 232Code.
    if (const std::string refusal =
            TeamLinkRefusal(FolderOf(kCodeLibraryRoot), brandPath, WriteKind::Removal);
        !refusal.empty()) {
        throw std::runtime_error(text::Format(text::translate("LibraryPanel", "品牌“%1”没有删除。%2"),
                                              {ShownName(brand), refusal}));
    }
    std::vector<CDeleteFailure> failures;
    DeleteFolderTree(brandPath, &failures);
    if (ExistsNoFollow(brandPath)) {
        // Not deleted: the entry stays, and the user learns what stayed.
        throw std::runtime_error(text::Format(text::translate("LibraryPanel", "品牌“%1”没有删除。%2"),
                                              {ShownName(brand), DescribeStayed(brandPath, failures)}));
    }
    NoteBrandDeleted(brand);
    brands.DeleteString(brands.GetCurSel());
}

void CLibraryPanel::OnDeleteModel() {
    std::string brand;
    std::string model;
    if (!SelectedModel(brand, model) || model.empty()) {
        return;
    }
    if (!IsSinglePathPart(brand) || !IsSinglePathPart(model + kModelExtension)) {
        throw std::runtime_error(text::Format(
            text::translate("LibraryPanel", "“%1”不是型号文件的名称，没有删除。"), {ShownName(model)}));
    }
    if (!ConfirmDelete(m_view.OwnerWindow(), model)) {
        return;
    }
    const std::unique_ptr<CLibraryLock> lock = LockForChange(m_view.OwnerWindow());
    if (!lock) {
        return;
    }
    // A linked model is removed as a link; in a team library nothing is removed behind a linked folder.
    if (const std::string refusal = TeamLinkRefusal(FolderOf(kCodeLibraryRoot),
                                                    ModelPath(BrandPath(brand), model), WriteKind::Removal);
        !refusal.empty()) {
        throw std::runtime_error(text::Format(text::translate("LibraryPanel", "型号“%1”没有删除：%2"),
                                              {ShownName(model), refusal}));
    }
    // The model path comes from the brand list's selection, not from the brand selected last.
    const std::string stayed = DeleteModelFile(BrandPath(brand), model);
    if (!stayed.empty()) {
        throw std::runtime_error(text::Format(text::translate("LibraryPanel", "型号“%1”没有删除：%2"),
                                              {ShownName(model), stayed}));
    }
    NoteModelDeleted(brand, model);
    CListBox& models = m_view.ModelList();
    models.DeleteString(models.GetCurSel());
}

void CLibraryPanel::OnExportLibrary() {
    ExportLibraryFromDialog(m_view.OwnerWindow());
}

void CLibraryPanel::OnImportLibrary() {
    if (!ImportLibraryFromDialog(m_view.OwnerWindow())) {
        return;
    }
    ShowLibraryAgain();
}

void CLibraryPanel::OnFindModel() {
    CFindModelDlg find(m_view.OwnerWindow());
    if (find.DoModal() != QDialog::Accepted || !find.Chosen()) {
        return;
    }
    ShowAdded(find.Chosen()->brandBytes, find.Chosen()->modelBytes);
}

void CLibraryPanel::OnCheckLibrary() {
    CheckLibraryFromDialog(m_view.OwnerWindow());
}

void CLibraryPanel::OnAddSamples(const std::string& samplesRoot) {
    if (!AddSamplesFromDialog(m_view.OwnerWindow(), samplesRoot)) {
        return;
    }
    ShowLibraryAgain();
}

void CLibraryPanel::ShowLibraryAgain() {
    std::string brand;
    std::string model;
    const bool selected = SelectedModel(brand, model);
    CListBox& brands = m_view.BrandList();
    if (!selected && brands.GetCurSel() >= 0) {
        brand = brands.GetText(brands.GetCurSel());
    }
    const bool hadBrand = selected || brands.GetCurSel() >= 0;
    RelistBrands();
    if (hadBrand) {
        ShowAdded(brand, model);
    }
}
