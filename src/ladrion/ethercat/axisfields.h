#pragma once
// What the axis and group panes share: texts by key, the controls as the templates make them (each with
// its id), numbers as the panes show and read them, and the refusal of a number outside its range.

#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <optional>

class CCustomComboBox;
class QComboBox;
class QLabel;
class QLineEdit;
struct tagEtherCATSetting;

QString AxisText(const char* key);

// The open project's EtherCAT settings; null without a system block.
tagEtherCATSetting* AxisSetting();

QLabel* AxisLabel(int id);
// An edit that takes digits only.
QLineEdit* DigitsEdit(int id);
QLineEdit* FloatEdit(int id);
// A drop list of the keys' texts, item data the index.
CCustomComboBox* KeyList(int id, std::initializer_list<const char*> keys = {});
// A drop list of the texts prefix0 to prefix7 ("X0"-"X7", "Y0"-"Y7").
CCustomComboBox* PointList(int id, const QString& prefix);

// A float as the panes show it: about seven significant digits.
QString FloatText(double value);
// A whole decimal number; false for no number.
bool ReadInteger(const QString& text, qint64& value);

// The list holds these texts and data, without a change signal; a list that holds them already is kept
// with its selection.
void SetListItems(QComboBox* list, const QList<std::pair<QString, QVariant>>& items);
// The list's item of that data, else its first item, without a change signal.
void SelectData(QComboBox* list, const QVariant& data);
void SelectIndex(QComboBox* list, int index);
// Text put into the edit with the caret after it (what a refused value gets back).
void RestoreText(QLineEdit* edit, const QString& text);
// The whole number typed into the edit when it lies in the range. Nothing for an empty edit; for any other
// text the range message with its bounds, and the edit gets the stored number back and the focus.
std::optional<qint64> RangedNumber(QLineEdit* edit, qint64 lowest, qint64 highest, qint64 stored);
