/*
 * Reads a ladder diagram into power trees, one for each group of connected elements.
 * ReadLadderNetworks groups the elements by the diagram's visit marks, sorts the groups by grid
 * key, and gives each to a NetworkGraph. There Analyse checks that the graph is loop-free and
 * finds, for each connector, the nearest one that all power to it must pass (its dominator). Build
 * then makes tree nodes of the rail, the outputs' connectors and the points where their paths
 * part, and turns the contacts between them into series and parallel expressions. A network that
 * would need a contact twice is refused.
 */
#include "compiler/convert/ldnetworkreader.h"

#include "baslet/ladder/lddata.h"
#include "compiler/convert/convertmessages.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace compiler {

namespace {

using Conn = const CLDConnector*;

LadderLeaf LeafOf(const CLDElement& elem) {
    return {int(elem.GetType()), elem.m_strText, elem.GetKey()};
}

bool IsComment(const CLDElement& elem) {
    return elem.GetType() == CLDElement::BlockComm;
}

// One network's graph: connectors as nodes, contacts as edges, outputs hanging at their connector.
class NetworkGraph {
public:
    // An element with an end connector passes power on and becomes an edge; one without is an
    // output. The graph keeps raw pointers, so the rail and the elements must outlive it.
    NetworkGraph(Conn rail, const std::vector<CLDElementPtr>& elems) : m_rail(rail) {
        for (const CLDElementPtr& e : elems) {
            if (e->m_spEndConn)
                m_contacts.push_back(e.get());
            else
                m_outputs.push_back(e.get());
        }
    }

    // The order matters: Reach fills the edge maps the later steps read, and Order produces the
    // sequence Dominators works through. Build looks up the dominators, so it may run only after
    // this has returned true.
    bool Analyse(ConvertIssue& issue) {
        return Reach(issue) && Order(issue) && Dominators() && Useful(issue);
    }

    // The network's power tree; false on a bridge (a contact needed twice).
    bool Build(PowerNode& root, ConvertIssue& issue) {
        std::set<Conn> treeNodes{m_rail};
        for (const CLDElement* out : m_outputs)
            treeNodes.insert(out->m_spStartConn.get());
        // Where paths towards different outputs part is a node of the tree too.
        std::vector<Conn> marks(treeNodes.begin(), treeNodes.end());
        // Comparing the original marks in pairs is enough, because the common dominator of several
        // marks is also that of some pair among them.
        for (std::size_t i = 0; i < marks.size(); ++i)
            for (std::size_t j = i + 1; j < marks.size(); ++j)
                treeNodes.insert(Lca(marks[i], marks[j]));
        std::map<Conn, std::vector<Conn>> children;
        for (Conn node : treeNodes) {
            if (node == m_rail)
                continue;
            // Dominators that are not tree nodes are skipped here; they end up inside the contact
            // expression between the two tree nodes.
            Conn up = m_idom.at(node);
            while (!treeNodes.count(up))
                up = m_idom.at(up);
            children[up].push_back(node);
        }
        m_bBridge = false;
        FillNode(m_rail, root, children);
        // Each contact must land in the tree exactly once: a second use sets the flag, and a
        // smaller count means one was left out. The issue names the first contact in the list, not
        // the place of the crossing.
        if (m_bBridge || m_used.size() != m_contacts.size()) {
            issue = LeafIssue(ConvertCode::BridgeNetwork, LeafOf(*m_contacts.front()));
            return false;
        }
        return true;
    }

private:
    bool Reach(ConvertIssue& issue) {
        for (const CLDElement* e : m_contacts)
            m_out[e->m_spStartConn.get()].push_back(e);
        for (const CLDElement* e : m_contacts)
            m_in[e->m_spEndConn.get()].push_back(e);
        std::vector<Conn> pending{m_rail};
        m_reached.insert(m_rail);
        while (!pending.empty()) {
            Conn c = pending.back();
            pending.pop_back();
            for (const CLDElement* e : m_out[c]) {
                if (m_reached.insert(e->m_spEndConn.get()).second)
                    pending.push_back(e->m_spEndConn.get());
            }
        }
        // Once this has passed, each contact starts at a reached connector. Order relies on that,
        // since its counts include all contacts.
        for (const auto* list : {&m_contacts, &m_outputs}) {
            for (const CLDElement* e : *list) {
                if (!m_reached.count(e->m_spStartConn.get())) {
                    issue = LeafIssue(ConvertCode::NotOnRail, LeafOf(*e));
                    return false;
                }
            }
        }
        return true;
    }

    // Topological sort: a connector is taken when the last contact into it has been passed.
    // Connectors on a loop or behind one keep a count above zero and stay out of m_topo, so the
    // sizes differ.
    bool Order(ConvertIssue& issue) {
        std::unordered_map<Conn, int> inCount;
        for (const CLDElement* e : m_contacts)
            ++inCount[e->m_spEndConn.get()];
        std::vector<Conn> ready;
        // Only the rail can start with a count of zero, as the others were reached through a
        // contact. If a contact ends at the rail, nothing is ready and the network is refused.
        for (Conn c : m_reached) {
            if (!inCount[c])
                ready.push_back(c);
        }
        while (!ready.empty()) {
            Conn c = ready.back();
            ready.pop_back();
            m_topo.push_back(c);
            for (const CLDElement* e : m_out[c]) {
                if (--inCount[e->m_spEndConn.get()] == 0)
                    ready.push_back(e->m_spEndConn.get());
            }
        }
        if (m_topo.size() != m_reached.size() || m_topo.front() != m_rail) {
            issue = LeafIssue(ConvertCode::FeedbackLoop, LeafOf(*m_contacts.front()));
            return false;
        }
        return true;
    }

    // Going in topological order means the connectors feeding a node already have their dominator
    // and depth. The node's own dominator is the meeting point of all its feeders: if rail-a-c and
    // rail-b-c both lead to c, it is the rail. The rail is its own dominator, which ends the
    // upward walks.
    bool Dominators() {
        m_idom[m_rail] = m_rail;
        m_depth[m_rail] = 0;
        for (Conn node : m_topo) {
            if (node == m_rail)
                continue;
            Conn dom = nullptr;
            for (const CLDElement* e : m_in[node]) {
                Conn from = e->m_spStartConn.get();
                dom = dom ? Lca(dom, from) : from;
            }
            m_idom[node] = dom;
            m_depth[node] = m_depth[dom] + 1;
        }
        return true;
    }

    // Walks backwards from the outputs' connectors. A contact whose end is not met on the way
    // feeds no output and would have no place in the tree.
    bool Useful(ConvertIssue& issue) {
        std::vector<Conn> pending;
        for (const CLDElement* out : m_outputs) {
            if (m_useful.insert(out->m_spStartConn.get()).second)
                pending.push_back(out->m_spStartConn.get());
        }
        while (!pending.empty()) {
            Conn c = pending.back();
            pending.pop_back();
            for (const CLDElement* e : m_in[c]) {
                if (m_useful.insert(e->m_spStartConn.get()).second)
                    pending.push_back(e->m_spStartConn.get());
            }
        }
        for (const CLDElement* e : m_contacts) {
            if (!m_useful.count(e->m_spEndConn.get())) {
                issue = LeafIssue(ConvertCode::DanglingContacts, LeafOf(*e));
                return false;
            }
        }
        return true;
    }

    // Moves the deeper side up one dominator at a time, a first when both are equally deep. The
    // walk ends at the rail at the latest, the only connector with depth 0.
    Conn Lca(Conn a, Conn b) const {
        while (a != b) {
            if (m_depth.at(a) >= m_depth.at(b))
                a = m_idom.at(a);
            else
                b = m_idom.at(b);
        }
        return a;
    }

    // The node below `top` on the dominator path to `node`, or top itself when node is top.
    Conn Entry(Conn top, Conn node) {
        while (node != top && m_idom.at(node) != top) {
            if (node == m_rail) {
                m_bBridge = true;
                return top;
            }
            node = m_idom.at(node);
        }
        return node;
    }

    struct PathEnd {
        Conn from;            // where the path part starts
        ContactExprPtr after; // the contacts from there on
    };

    // Power from `top` through the given path ends, factored by where the paths enter below top.
    ContactExprPtr Combine(Conn top, const std::vector<PathEnd>& ends) {
        // Grouping by entry point keeps a shared contact single. With A from the rail to x, and B
        // and C both from x to y, the ends for y are (x, B) and (x, C). Both enter at x, so the
        // result is A in series with the parallel of B and C, and A is used once.
        std::vector<ContactExprPtr> terms;
        std::vector<std::pair<Conn, std::vector<PathEnd>>> groups;
        for (const PathEnd& end : ends) {
            if (end.from == top) {
                terms.push_back(end.after);
                continue;
            }
            Conn entry = Entry(top, end.from);
            auto group =
                std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == entry; });
            if (group == groups.end())
                groups.push_back({entry, {end}});
            else
                group->second.push_back(end);
        }
        // Between gives the contacts down to the entry, and the recursion factors the rest of the
        // paths from there.
        for (const auto& [entry, members] : groups)
            terms.push_back(MakeSeries(Between(top, entry), Combine(entry, members)));
        // Direct terms were collected before the grouped ones, so sorting by key brings back the
        // diagram's order.
        std::stable_sort(terms.begin(), terms.end(), [](const ContactExprPtr& a, const ContactExprPtr& b) {
            return a->FirstKey() < b->FirstKey();
        });
        return MakeParallel(terms);
    }

    // The contacts from top to node (top dominates node).
    ContactExprPtr Between(Conn top, Conn node) {
        if (top == node)
            return {};
        std::vector<PathEnd> ends;
        // All contacts into node are taken at once, so asking for the same node again reuses each
        // of them.
        for (const CLDElement* e : m_in[node]) {
            // Example: A leads from the rail to x, B from the rail to y and C from x to y, with
            // outputs at x and y. The branch to x uses A, and the branch to y is B parallel to A
            // and C in series, so A is inserted twice and the network counts as a bridge.
            if (!m_used.insert(e).second)
                m_bBridge = true;
            ends.push_back({e->m_spStartConn.get(), MakeLeaf(LeafOf(*e))});
        }
        return Combine(top, ends);
    }

    void FillNode(Conn node, PowerNode& into, const std::map<Conn, std::vector<Conn>>& children) {
        for (const CLDElement* out : m_outputs) {
            if (out->m_spStartConn.get() == node) {
                NodeItem item;
                item.output = LeafOf(*out);
                into.items.push_back(std::move(item));
            }
        }
        if (const auto found = children.find(node); found != children.end()) {
            for (Conn child : found->second) {
                NodeItem item;
                item.bOutput = false;
                item.condition = Between(node, child);
                item.next = std::make_unique<PowerNode>();
                FillNode(child, *item.next, children);
                into.items.push_back(std::move(item));
            }
        }
        // The children come in the order of their connectors' addresses, and the outputs were
        // added first. Sorting by key mixes both into reading order, which the writer keeps.
        std::stable_sort(into.items.begin(), into.items.end(),
                         [](const NodeItem& a, const NodeItem& b) { return a.FirstKey() < b.FirstKey(); });
    }

    Conn m_rail;
    std::vector<const CLDElement*> m_contacts;
    std::vector<const CLDElement*> m_outputs;
    std::unordered_map<Conn, std::vector<const CLDElement*>> m_out;
    std::unordered_map<Conn, std::vector<const CLDElement*>> m_in;
    std::unordered_set<Conn> m_reached;
    std::unordered_set<Conn> m_useful;
    std::vector<Conn> m_topo;
    std::unordered_map<Conn, Conn> m_idom;
    std::unordered_map<Conn, int> m_depth;
    std::unordered_set<const CLDElement*> m_used;
    bool m_bBridge = false;
};

} // namespace

// On failure, out keeps its old content, but firstRows may already be filled. It has one row per
// group, so a trailing network that holds only comments has no entry in it.
bool ReadLadderNetworks(CLDData& diagram, std::vector<LadderNetwork>& out, ConvertIssue& issue,
                        QList<int>* firstRows) {
    diagram.ClearAllElemVisitFlag();
    diagram.ClearAllConnVisitFlag();
    diagram.GenConnList();
    const CLDConnectorPtr rail = diagram.GetMotherLine();

    // Networks as the diagram marks them, each with its elements.
    std::vector<std::vector<CLDElementPtr>> groups;
    std::vector<CLDElementPtr> comments;
    for (const CLDElementPtr& e : diagram.GetElems()) {
        if (IsComment(*e))
            comments.push_back(e);
    }
    // Visit marks pile up from one network to the next, so this set limits each group to the
    // elements newly marked in its round.
    std::unordered_set<const CLDElement*> taken;
    while (const CLDElementPtr first = diagram.FindNotVisitedFlag()) {
        diagram.SetVisitedFlag(first);
        first->m_bVisited = 1; // an element between the rail and nothing is marked by no connector
        std::vector<CLDElementPtr> members;
        for (const CLDElementPtr& e : diagram.GetElems()) {
            if (e->m_bVisited && !e->IsLine() && !IsComment(*e) && taken.insert(e.get()).second)
                members.push_back(e);
        }
        groups.push_back(std::move(members));
    }
    const auto firstKey = [](const std::vector<CLDElementPtr>& g) {
        unsigned key = ~0u;
        for (const CLDElementPtr& e : g)
            key = std::min(key, e->GetKey());
        return key;
    };
    std::sort(groups.begin(), groups.end(),
              [&](const auto& a, const auto& b) { return firstKey(a) < firstKey(b); });
    std::sort(comments.begin(), comments.end(),
              [](const CLDElementPtr& a, const CLDElementPtr& b) { return a->GetKey() < b->GetKey(); });
    if (firstRows) {
        firstRows->clear();
        // Dividing the key by the map factor gives the row, so keys order elements by row first.
        for (const auto& group : groups)
            firstRows->append(int(firstKey(group) / CLDElement::m_nMapFactor));
    }

    std::vector<LadderNetwork> networks;
    auto comment = comments.begin();
    for (const auto& group : groups) {
        LadderNetwork network;
        const int firstRow = int(firstKey(group) / CLDElement::m_nMapFactor);
        // Both lists are sorted, so one pass hands out the comments. With networks starting at
        // rows 2 and 6, a comment at row 1 goes to the first and one at row 4 to the second, even
        // if the first network reaches below row 4.
        for (; comment != comments.end() && (*comment)->GetRow() < firstRow; ++comment)
            network.comments.append((*comment)->m_strText);
        NetworkGraph graph(rail.get(), group);
        if (!graph.Analyse(issue) || !graph.Build(network.root, issue))
            return false;
        networks.push_back(std::move(network));
    }
    // Comments left over stand at or below the last network's first row. They go into a final
    // network with an empty root, so their text is not lost.
    if (comment != comments.end()) {
        LadderNetwork trailing;
        for (; comment != comments.end(); ++comment)
            trailing.comments.append((*comment)->m_strText);
        networks.push_back(std::move(trailing));
    }
    out = std::move(networks);
    diagram.ClearAllElemVisitFlag();
    diagram.ClearAllConnVisitFlag();
    return true;
}

} // namespace compiler
