#pragma once
// Text helpers of the SFC editor: step addresses and numbers, the model's step ranges, LAD block names,
// find and replace in element texts, and the check of a new element text.

#include <QString>

class CGVTList;
class IHardwareDobrin;

class CSFCStringHelper {
public:
    // Step element kinds as the SFC editor passes them.
    enum : int { KIND_INITIAL_STEP = 0, KIND_STEP = 1, KIND_LAD = 2 };
    // The last step number an initial step may take; normal steps begin after it.
    static constexpr int kLastInitialStep = 19;

    // The number of an S address ("S20" gives 20); -1 when the text is not one.
    static int GetSFCStepNumber(const QString& address);
    // True when the number is allowed for an initial step (kind 0: the model's first step to 19), a
    // normal step (kind 1: 20 to the model's last step) or any other kind (the whole range).
    static bool CheckIDInRange(int number, int kind, IHardwareDobrin* hardware);
    // The lowest and highest step number of the model; both 0 when the model has no S elements.
    static void GetSFCRange(quint32& lowest, quint32& highest, IHardwareDobrin* hardware);
    // True when the text is an S address or the symbol of one; address receives the S address.
    static bool Get_S_String(QString& address, const QString& text, const CGVTList* symbols);
    // Empty for an acceptable LAD block name, else the language key of the refusal.
    static QString IsLADString(const QString& name, const CGVTList* symbols);
    // Every occurrence of find replaced; whole word matches only where no letter, digit or "_" touches it.
    static QString GetReplaceString(const QString& text, const QString& find, const QString& replace,
                                    int matchCase, int wholeWord);
    // "true" when the text suits an element of the kind, else the message code of the refusal (its text
    // takes the element text as its "%s").
    static QString CheckSFCString(const QString& text, int kind, IHardwareDobrin* hardware,
                                  const CGVTList* symbols);
};
