/*
 * Builds contact expressions in flattened form and finds the smallest grid key within expressions
 * and power trees. The Make functions gather parts through AppendFlat and finish in Combine, so a
 * series or parallel they create has at least two parts and none of its own form, as long as their
 * inputs keep that rule too.
 */
#include "compiler/convert/ladnetwork.h"

#include <algorithm>
#include <limits>

namespace compiler {

namespace {

// Neutral start for the minimum: an empty node yields it and so sorts behind whatever has a
// smaller key.
constexpr unsigned kNoKey = std::numeric_limits<unsigned>::max();

void AppendFlat(std::vector<ContactExprPtr>& into, const ContactExprPtr& part, ContactExpr::Form form) {
    if (!part)
        return;
    // Splicing one level is enough, since the parts of a flattened expression have another form: A
    // joined to the series B, C becomes the single series A, B, C.
    if (part->eForm == form)
        into.insert(into.end(), part->parts.begin(), part->parts.end());
    else
        into.push_back(part);
}

ContactExprPtr Combine(std::vector<ContactExprPtr> parts, ContactExpr::Form form) {
    if (parts.empty())
        return {};
    if (parts.size() == 1)
        return parts.front();
    auto expr = std::make_shared<ContactExpr>();
    expr->eForm = form;
    expr->parts = std::move(parts);
    return expr;
}

} // namespace

unsigned ContactExpr::FirstKey() const {
    if (eForm == Leaf)
        return leaf.nKey;
    unsigned key = kNoKey;
    for (const ContactExprPtr& part : parts)
        key = std::min(key, part->FirstKey());
    return key;
}

ContactExprPtr MakeLeaf(const LadderLeaf& leaf) {
    auto expr = std::make_shared<ContactExpr>();
    expr->leaf = leaf;
    return expr;
}

ContactExprPtr MakeSeries(const ContactExprPtr& a, const ContactExprPtr& b) {
    std::vector<ContactExprPtr> parts;
    AppendFlat(parts, a, ContactExpr::Series);
    AppendFlat(parts, b, ContactExpr::Series);
    return Combine(std::move(parts), ContactExpr::Series);
}

ContactExprPtr MakeParallel(const std::vector<ContactExprPtr>& terms) {
    std::vector<ContactExprPtr> parts;
    for (const ContactExprPtr& term : terms)
        AppendFlat(parts, term, ContactExpr::Parallel);
    return Combine(std::move(parts), ContactExpr::Parallel);
}

unsigned NodeItem::FirstKey() const {
    if (bOutput)
        return output.nKey;
    unsigned key = condition ? condition->FirstKey() : kNoKey;
    return next ? std::min(key, next->FirstKey()) : key;
}

unsigned PowerNode::FirstKey() const {
    unsigned key = kNoKey;
    for (const NodeItem& item : items)
        key = std::min(key, item.FirstKey());
    return key;
}

} // namespace compiler
