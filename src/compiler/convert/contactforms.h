#pragma once
// How a contact-like element is written in an instruction list: the mnemonic depends on where the
// contact stands (opening a block, in series, in parallel), and the ladder element keeps one form.

#include "compiler/convert/ladnetwork.h"

#include <QString>

#include <optional>

namespace compiler {

enum class ContactPlace { Start, Series, Parallel };

// The IL line of a contact-like leaf at a place; empty when the leaf cannot stand there (an edge or
// an inversion opening a block, a step contact in series or in parallel).
QString ContactLine(const LadderLeaf& leaf, ContactPlace place);

// The IL line of an output leaf (coil or instruction box).
QString OutputLine(const LadderLeaf& leaf);

// What an IL mnemonic is as a contact: its place and the ladder leaf (without key) it makes from
// the operand text. Nothing when the mnemonic is not a contact of any model.
struct ContactWord {
    ContactPlace ePlace;
    LadderLeaf leaf;
};
std::optional<ContactWord> ReadContact(const QString& mnemonic, const QString& operands);

} // namespace compiler
