#pragma once
// The rows of the fault dialogs, built from the controller's fault records without widgets: six texts per
// row (number, time, code, prefix and auxiliary number, name, type), the merge of one poll's records into
// the rows shown, the details of a code and the program step a row names.

#include "trellink/commtypes.h"

#include <QList>
#include <QStringList>
#include <QVector>

enum FaultColumn { FAULT_NUMBER, FAULT_TIME, FAULT_CODE, FAULT_AUX, FAULT_NAME, FAULT_TYPE, FAULT_COLUMNS };

// The row of a record; its number column is left empty.
QStringList FaultRow(const tagErrorInfo& record);
// The rows of the records with a code, in order, numbered from 1.
QList<QStringList> FaultRows(const QVector<tagErrorInfo>& records);
// A fault that stays keeps its row and place (its texts refreshed), a new one is appended, one that went
// loses its row; the rows are numbered from 1.
QList<QStringList> MergeFaultRows(const QList<QStringList>& rows, const QVector<tagErrorInfo>& records);
// The cause and remedy of a code, lines ending CR LF; empty for a code the fault table lacks.
QString FaultDetails(const QString& codeText);
// The step of an auxiliary text "Step:<n>"; 0 when the text names none.
int FaultStep(const QString& auxText);
