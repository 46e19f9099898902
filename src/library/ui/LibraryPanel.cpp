// The code library in the main dialog: browsing brands, loading a model, adding and deleting.
#include "BAND_ADD.h"
#include "CQarvexDlg.h"
#include "CodeLibrary.h"
#include "LibraryFiles.h"
#include "MessageBoxes.h"
#include "ModelCheck.h"
#include "ModelFile.h"
#include "ModelLoad.h"
#include "Text.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Selects a position of one of the two disabled serial lists (none when out of range), without a change
// notification; nothing when the list is not there.
void SelectListEntry(const CQarvexDlg& dlg, int id, int index) {
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItem(id));
    if (!combo) {
        return;
    }
    CComboBox list;
    list.Attach(combo, false);
    list.SetCurSel(index);
}

// A name from the file system, as UTF-8 text for a message.
std::string ShownName(const std::string& bytes) {
    return FromNameBytes(bytes).toStdString();
}

bool ExistsNoFollow(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

const char kDeleteQuestion[] = "Are you sure you want to delete：";
const char kDeleteCaption[] = "DELETE";

bool ConfirmDelete(QWidget* owner, const std::string& name) {
    return MessageBoxes().Show(owner, QString::fromUtf8(kDeleteQuestion) + FromNameBytes(name),
                               QString::fromUtf8(kDeleteCaption), MbButtons::YesNo, MbIcon::None) == kIdYes;
}

// What stayed of a brand folder, for the message that says it was not deleted.
std::string DescribeStayed(const std::string& brandPath, const std::vector<CDeleteFailure>& failures) {
    if (failures.empty()) {
        return "文件夹 " + brandPath + " 仍然存在。";
    }
    constexpr std::size_t kShown = 8;
    std::string text = "以下内容无法删除：";
    for (std::size_t i = 0; i < failures.size() && i < kShown; ++i) {
        text += "\n" + failures[i].description;
    }
    if (failures.size() > kShown) {
        text += "\n……共 " + std::to_string(failures.size()) + " 项。";
    }
    return text;
}

} // namespace

void CQarvexDlg::OnSelchangeBrand() {
    const std::string brand = m_listBrand.GetText(m_listBrand.GetCurSel());
    g_strBrandPath = BrandPath(brand);
    m_listModel.ResetContent();
    std::vector<std::string> names;
    ListModelFiles(g_strBrandPath, names);
    for (const std::string& name : names) {
        m_listModel.AddString(name);
    }
}

void CQarvexDlg::OnSelchangeModel() {
    const std::string model = m_listModel.GetText(m_listModel.GetCurSel());
    // Read first: a file that cannot be read ends the handler before anything changes.
    const CModelLoad load = LoadModel(g_strBrandPath, model, ShownName(model));
    const CModelText& values = load.text;

    m_strBaud = values.baudRate;
    m_strParity = values.parity;
    m_strPowerOn = values.open;
    m_strPowerOff = values.close;
    m_strVga = values.rgb;
    m_strHdmi = values.define;
    m_strLoadedModel = model;
    m_bModelLoaded = true;

    // The lists show what a download would send, and nothing when it would send nothing.
    std::uint32_t rate = 0;
    ShowBaudRate(CheckBaudRateText(values.baudRate, rate).empty() ? static_cast<int>(rate) : -1);
    std::uint32_t parity = 0;
    SelectParityEntry(CheckParityText(values.parity, parity).empty() ? static_cast<int>(parity) : -1);

    m_staticStatus->setText(
        load.problem.empty() ? QString() : FromUtf8(load.problem) + QStringLiteral("（不能写入一体机）"));
    m_staticStatus->setToolTip(m_staticStatus->text());
    UpdateData(false);
}

void CQarvexDlg::ShowBaudRate(int rate) {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(IDC_BAUD));
    if (!combo) {
        return;
    }
    // A rate outside the nine of the list is shown as an entry of its own behind them. Changed from code,
    // the list tells no one.
    const QSignalBlocker quiet(combo);
    while (combo->count() > kBaudListRates) {
        combo->removeItem(combo->count() - 1);
    }
    int position = rate > 0 ? BaudListPosition(rate) : -1;
    if (rate > 0 && position < 0) {
        combo->addItem(QString::number(rate));
        position = combo->count() - 1;
    }
    SelectListEntry(*this, IDC_BAUD, position);
}

int CQarvexDlg::SelectParityEntry(int index) {
    // The position is the parity code; one outside the list leaves it without a selection.
    SelectListEntry(*this, IDC_PARITY, index);
    return index;
}

void CQarvexDlg::OnAddModel() {
    {
        BAND_ADD dlg;
        dlg.DoModal();
    }
    // Rebuilt after every run, whatever the dialog did; the model list and the brand path stay.
    m_listBrand.ResetContent();
    UpdateData(false);
    std::vector<std::string> names;
    ListBrandFolders(kCodeLibraryRoot, names);
    for (const std::string& name : names) {
        m_listBrand.AddString(name);
    }
}

void CQarvexDlg::OnDeleteBrand() {
    const int sel = m_listBrand.GetCurSel();
    if (sel < 0) {
        return;
    }
    const std::string brand = m_listBrand.GetText(sel);
    if (brand.empty()) {
        return;
    }
    if (!IsSinglePathPart(brand)) {
        throw std::runtime_error("“" + ShownName(brand) + "”不是品牌文件夹的名称，没有删除。");
    }
    if (!ConfirmDelete(this, brand)) {
        return;
    }
    const std::string brandPath = BrandPath(brand);
    std::vector<CDeleteFailure> failures;
    DeleteFolderTree(brandPath, &failures);
    if (ExistsNoFollow(brandPath)) {
        // Not deleted: the entry stays, and the user learns what stayed.
        throw std::runtime_error("品牌“" + ShownName(brand) + "”没有删除。" +
                                 DescribeStayed(brandPath, failures));
    }
    m_listBrand.DeleteString(m_listBrand.GetCurSel());
}

void CQarvexDlg::OnDeleteModel() {
    const int brandSel = m_listBrand.GetCurSel();
    const int modelSel = m_listModel.GetCurSel();
    if (brandSel < 0 || modelSel < 0) {
        return;
    }
    const std::string brand = m_listBrand.GetText(brandSel);
    const std::string model = m_listModel.GetText(modelSel);
    if (model.empty()) {
        return;
    }
    if (!IsSinglePathPart(brand) || !IsSinglePathPart(model + kModelExtension)) {
        throw std::runtime_error("“" + ShownName(model) + "”不是型号文件的名称，没有删除。");
    }
    if (!ConfirmDelete(this, model)) {
        return;
    }
    // The model path comes from the brand list's selection, not from the brand selected last.
    const std::string stayed = DeleteModelFile(BrandPath(brand), model);
    if (!stayed.empty()) {
        throw std::runtime_error("型号“" + ShownName(model) + "”没有删除：" + stayed);
    }
    m_listModel.DeleteString(m_listModel.GetCurSel());
}
