#pragma once
// The program's manual: the README's user guide as HTML pages, and an instruction reference written from
// the model libraries' instruction descriptions. Every page links back to the contents page (index.html);
// the IDE finds a topic by the anchor names the pages carry.

#include <QDir>
#include <QString>
#include <QStringList>

#include <vector>

class IInstructionDobrin;

struct ManualPage {
    QString fileName; // inside the manual folder
    QString title;
    QString html;
};

// The guide: the text before the first "##" or "###" heading introduces the contents page, each such
// section becomes a page named after its heading, which is also the page's anchor. Pictures are shown
// from images/, a wide one scaled to the guide's width (its size is read in pictureFolder, the README's);
// the block before a picture carries the picture's base name as anchor, so that a topic opens at the text
// that explains the picture.
struct ManualGuide {
    QString title;
    QString introduction; // HTML body part
    std::vector<ManualPage> pages;
    QStringList pictures; // as the README names them, relative to its folder
};
ManualGuide GuideFromMarkdown(const QString& markdown, const QDir& pictureFolder);

// The instruction reference, gathered over the models: each tool box group once, each instruction under
// the first group that lists it, with the models that have it.
struct ManualOperand {
    QString name, description;
    bool output = false;
};
struct ManualInstruction {
    // The stored name: the anchor, and the heading where written is empty.
    QString name, description;
    std::vector<ManualOperand> operands;
    QStringList models;
    // What the controller simulator does with it; empty when the simulator does not run it.
    QString simulator;
    // The form written in a program ("LD=" of the stored "LD0"): the heading.
    QString written;
};
struct ManualGroup {
    QString caption;
    std::vector<ManualInstruction> instructions;
};
using InstructionCatalogue = std::vector<ManualGroup>;

// Adds the tool box instructions of one model; captions and texts that are language keys are looked up in
// the language table.
void AddModelInstructions(InstructionCatalogue& catalogue, const QString& model, IInstructionDobrin& dobrin);
// Gives each instruction what the simulator does with it: describe returns it for a name, empty when the
// simulator does not run that instruction.
template <typename Describe> void AddSimulatorTexts(InstructionCatalogue& catalogue, Describe&& describe) {
    for (ManualGroup& group : catalogue)
        for (ManualInstruction& instruction : group.instructions)
            instruction.simulator = describe(instruction.name);
}
// One page per group; each instruction's anchor is its name, and each has its "In the simulator"
// paragraph.
std::vector<ManualPage> InstructionPages(const InstructionCatalogue& catalogue);

// The contents page: the guide's introduction and links to every page.
ManualPage ContentsPage(const ManualGuide& guide, const std::vector<ManualPage>& instructionPages);
