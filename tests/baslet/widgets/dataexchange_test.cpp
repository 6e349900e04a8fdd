/*
 * Exercises the exchange of values between dialog controls and variables: built with true it saves
 * from control to variable, with false it loads the other way. The fixture supplies the message
 * texts and replaces the message box by a recorder, so a refusal can be checked by key and by
 * shown text. A refused save shows one box, leaves the variable alone and puts the focus on the
 * field with its text selected. After a refusal the same exchange object takes no further fields.
 */
#include "baslet/widgets/dataexchange.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/messagebox.h"
#include "widgettest.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

class DataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        widgettest::EnsureApp();
        // Real texts with their placeholders let the tests compare the finished message, for
        // instance %d and %d filled with 100 and 1000.
        g_language.SetString(u"219010"_qs, u"Please enter a whole number."_qs);
        g_language.SetString(u"3963000"_qs, u"Enter a number between %d and %d."_qs);
        g_language.SetString(u"3963001"_qs, u"Enter no more than %d characters."_qs);
        g_language.SetString(u"3996601"_qs, u"%s: %s"_qs);
        g_language.SetString(u"3973053"_qs, u"Enter no more than %d single-byte characters."_qs);
        platform::SetTextLookup([](const QString& key) { return g_language.GetString(key); });
        // Answers OK at once, where a real box would block the test. The handler captures this, so
        // TearDown has to put the previous one back before the fixture is destroyed.
        m_previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            boxes.push_back(request);
            return int(platform::IDOK);
        });
        window.show();
    }
    void TearDown() override {
        platform::SetMessageBoxHandler(m_previous);
        platform::SetTextLookup({});
    }
    // The window owns the edit, so no test deletes one. Being its child also lets
    // window.focusWidget() report the edit after a refusal.
    QLineEdit* Edit(const QString& text) {
        auto* edit = new QLineEdit(&window);
        edit->setText(text);
        edit->show();
        return edit;
    }

    QWidget window;
    std::vector<platform::MessageBoxRequest> boxes;

private:
    platform::MessageBoxHandler m_previous;
};

// Two kinds of refusal are told apart. Text that is no number of the variable's type gives 219010,
// and that includes 32768 for qint16, 65536 for quint16 and -1 for quint32. A number that fits the
// type but lies outside the limits gives 3963000 with the limits filled in. Blanks around a number
// are accepted.
TEST_F(DataExchangeTest, NumbersAreCheckedAgainstTheirWidthAndRange) {
    struct Case {
        const char* text;
        int kind; // 0 qint32 100..1000, 1 quint32, 2 qint16, 3 quint16 0..60
        bool accepted;
        const char* key;
        const char* shown;
    } cases[] = {
        {" 1000 ", 0, true, "", ""},
        {"99", 0, false, "3963000", "Enter a number between 100 and 1000."},
        {"1001", 0, false, "3963000", "Enter a number between 100 and 1000."},
        {"", 0, false, "219010", ""},
        {"12a", 0, false, "219010", ""},
        {"-1", 1, false, "219010", ""},
        {"4294967295", 1, true, "", ""},
        {"-32768", 2, true, "", ""},
        {"32768", 2, false, "219010", ""},
        {"61", 3, false, "3963000", "Enter a number between 0 and 60."},
        {"65536", 3, false, "219010", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        boxes.clear();
        QLineEdit* edit = Edit(QString::fromLatin1(c.text));
        CDataExchange dx(true);
        // All four start at 7 although a case uses just one of them, so after a refusal the sum
        // must still be 4 x 7 = 28.
        qint32 i32 = 7;
        quint32 u32 = 7;
        qint16 i16 = 7;
        quint16 u16 = 7;
        switch (c.kind) {
        case 0:
            dx.Number(edit, i32, 100, 1000);
            break;
        case 1:
            dx.Number(edit, u32);
            break;
        case 2:
            dx.Number(edit, i16);
            break;
        default:
            dx.Number(edit, u16, 0, 60);
            break;
        }
        EXPECT_EQ(dx.Ok(), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(boxes.empty());
            // The last branch stands for kind 2; the table has no accepted case of kind 3.
            EXPECT_EQ(qint64(c.kind == 0   ? i32
                             : c.kind == 1 ? qint64(u32)
                                           : i16),
                      c.text[0] == ' ' ? 1000 : QString::fromLatin1(c.text).toLongLong());
            continue;
        }
        EXPECT_EQ(i32 + u32 + i16 + u16, 28u) << "a refused value leaves the member";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].key, QString::fromLatin1(c.key));
        // An empty expected text means that only the key is compared.
        if (*c.shown) {
            EXPECT_EQ(boxes[0].text, QString::fromLatin1(c.shown));
        }
        EXPECT_EQ(window.focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), edit->text());
    }
}

// A refusal names the field it concerns: by the label that names the edit, the label before it on its
// line (a placed template control too), or its group box; a field without any keeps the bare text.
TEST_F(DataExchangeTest, ARefusalNamesItsField) {
    QGroupBox group(u"Stability check"_qs, &window);
    auto* grid = new QGridLayout(&group);
    // The & marks the shortcut letter and the colon belongs to the label. Neither may be repeated
    // in the message, which joins name and text by the pattern %s: %s and so reads Offset: and the
    // text.
    auto* buddyLabel = new QLabel(u"&Offset:"_qs);
    auto* offset = new QLineEdit(u"x"_qs);
    buddyLabel->setBuddy(offset);
    grid->addWidget(buddyLabel, 0, 0);
    grid->addWidget(offset, 0, 1);
    // No buddy is set here, so the name has to be found from the label's place on the same line.
    auto* countLabel = new QLabel(u"Count:"_qs);
    auto* count = new QLineEdit(u"900"_qs);
    grid->addWidget(countLabel, 1, 0);
    grid->addWidget(count, 1, 1);
    // Row 2 has no label at all, which leaves the title of the group box as the name.
    auto* alone = new QLineEdit(u"y"_qs);
    grid->addWidget(alone, 2, 1);
    group.show();
    QWidget bare;
    auto* nameless = new QLineEdit(u"z"_qs, &bare);

    const struct {
        QLineEdit* edit;
        const char* shown;
    } cases[] = {
        {offset, "Offset: Please enter a whole number."},
        {count, "Count: Enter a number between 0 and 10."},
        {alone, "Stability check: Please enter a whole number."},
        {nameless, "Please enter a whole number."},
    };
    for (const auto& c : cases) {
        boxes.clear();
        qint32 value = 0;
        // The limits 0 to 10 make 900 fail on its range, while the letters in the other three
        // fields fail as numbers; hence the two keys below.
        CDataExchange(true).Number(c.edit, value, 0, 10);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QString::fromLatin1(c.shown));
        EXPECT_EQ(boxes[0].key, c.edit == count ? u"3963000"_qs : u"219010"_qs);
    }
}

// The 5 in the second field would be valid, yet b stays 1 and no second box appears, because the
// chained call does nothing after the first refusal.
TEST_F(DataExchangeTest, TheFirstRefusalEndsTheExchange) {
    QLineEdit* first = Edit(u"x"_qs);
    QLineEdit* second = Edit(u"5"_qs);
    qint32 a = 1, b = 1;
    CDataExchange dx(true);
    dx.Number(first, a).Number(second, b);
    EXPECT_FALSE(dx.Ok());
    EXPECT_EQ(b, 1);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(DataExchangeTest, TextChecksAndControlsLoadAndSave) {
    QLineEdit* edit = Edit({});
    QString name = u"abc"_qs;
    // Loading also sets the length limit on the edit, so typing cannot exceed it.
    CDataExchange(false).Text(edit, name, 4);
    EXPECT_EQ(edit->text(), u"abc"_qs);
    EXPECT_EQ(edit->maxLength(), 4);
    // QLineEdit cuts text set from code to its maximum length. Without lifting the limit, abcde
    // would arrive as abcd and the check on saving would have nothing to refuse.
    edit->setMaxLength(32767);
    edit->setText(u"abcde"_qs);
    EXPECT_FALSE(CDataExchange(true).Text(edit, name, 4).Ok());
    EXPECT_EQ(name, u"abc"_qs);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Enter no more than 4 characters."_qs);

    // Text kept one byte per character: longer text and characters above U+00FF are refused.
    QString id = u"old"_qs;
    edit->setText(u"caf\u00e9"_qs);
    EXPECT_TRUE(CDataExchange(true).SingleByteText(edit, id, 4).Ok());
    EXPECT_EQ(id, u"caf\u00e9"_qs);
    // Both texts are refused for different reasons: the first has two characters but one above
    // U+00FF, the second has five characters. Their boxes follow the one from the Text call, hence
    // the indexes 1 and 2 below.
    for (const QString& refused : {u"\u6e29A"_qs, u"abcde"_qs}) {
        edit->setText(refused);
        EXPECT_FALSE(CDataExchange(true).SingleByteText(edit, id, 4).Ok());
        EXPECT_EQ(id, u"caf\u00e9"_qs);
        EXPECT_EQ(edit->selectedText(), refused); // focused and selected
    }
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].text, u"Enter no more than 4 single-byte characters."_qs);
    EXPECT_EQ(boxes[2].text, u"Enter no more than 4 characters."_qs);

    QCheckBox box(&window);
    // The variable uses 1 for checked and 2 for partially checked, the reverse of Qt::CheckState,
    // so a plain cast between them would swap the two.
    int state = 2;
    CDataExchange(false).Check(&box, state);
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    box.setCheckState(Qt::Checked);
    CDataExchange(true).Check(&box, state);
    EXPECT_EQ(state, 1);

    QRadioButton one(&window), two(&window);
    // Qt does not let setChecked(false) clear the checked button of an exclusive group, so loading
    // -1 has to get round that. Other values are positions in the list given to Radio.
    two.setChecked(true);
    int choice = -1;
    CDataExchange(false).Radio({&one, &two}, choice);
    EXPECT_FALSE(one.isChecked() || two.isChecked()) << "-1 selects none";
    choice = 1;
    CDataExchange(false).Radio({&one, &two}, choice);
    one.click();
    CDataExchange(true).Radio({&one, &two}, choice);
    EXPECT_EQ(choice, 0);

    QComboBox combo(&window);
    combo.addItems({u"a"_qs, u"b"_qs});
    // Index 5 does not exist among two items and loads as no selection; saving then writes -1 over
    // the 5.
    int index = 5;
    CDataExchange(false).ComboIndex(&combo, index);
    EXPECT_EQ(combo.currentIndex(), -1);
    CDataExchange(true).ComboIndex(&combo, index);
    EXPECT_EQ(index, -1);
}

} // namespace
