// The line that names a change of a model: each value that changed, old → new, in the dialog's order.
#include "LibraryChangeNotes.h"

#include <gtest/gtest.h>

namespace {

const CModelText kBefore{"9600", "0", "02 50", "02 51", "02 52", "02 53"};

struct EditCase {
    const char* label;
    const char* newBrand;
    const char* newModel;
    CModelText after;
    const char* message;
};

const EditCase kEditCases[] = {
    {"nothing_changed", "NEC", "P554W", kBefore, "修改 NEC P554W"},
    {"one_code",
     "NEC",
     "P554W",
     {"9600", "0", "02 50", "02 51", "02 52", "AA"},
     "修改 NEC P554W：HDMI 02 53 → AA"},
    {"several_in_the_dialogs_order",
     "NEC",
     "P554W",
     {"19200", "2", "02 50", "", "02 52", "02 53"},
     "修改 NEC P554W：波特率 9600 → 19200，奇偶 0 → 2，关机 02 51 → （空）"},
    {"renamed", "NEC", "P554WX", kBefore, "修改 NEC P554W → P554WX"},
    {"moved_to_another_brand",
     "Acer",
     "P554W",
     {"9600", "0", "", "02 51", "02 52", "02 53"},
     "修改 NEC P554W → Acer P554W：开机 02 50 → （空）"},
};

class EditMessages : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditMessages, NameEachValueThatChanged) {
    const EditCase& c = GetParam();
    EXPECT_EQ(EditMessage("NEC", "P554W", c.newBrand, c.newModel, kBefore, c.after), c.message);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditMessages, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
