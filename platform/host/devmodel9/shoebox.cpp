// The progress and cancel object, the application shoebox and the shoebox that holds its copy.
#include "internal.h"

#include <algorithm>

using namespace devmodel9_internal;

// MX_Progress logs every query and answers only cancel queries, according to a settable countdown.
// The shoebox keeps a copy of the planvex shoebox, and cloning the shoebox copies that copy in
// turn.
MX_Progress::MX_Progress() = default;
MX_Progress::~MX_Progress() = default;

int MX_Progress::query(int request) {
    m_queries.push_back(request);
    if (request != Query_Cancelled) return 0;
    int asked_before = m_cancel_queries++;
    // With set_cancel_after(2), the first two cancel queries answer 0 and the third and later ones
    // answer 1. A negative value never cancels.
    return m_cancel_after >= 0 && asked_before >= m_cancel_after ? 1 : 0;
}

void MX_Progress::set_cancel_after(int n) noexcept {
    m_cancel_after = n;
    m_cancel_queries = 0;
}

int MX_Progress::failure_reports() const noexcept {
    return static_cast<int>(std::count(m_queries.begin(), m_queries.end(), int(Query_Failure)));
}

MX_Planvex_Shoebox::MX_Planvex_Shoebox() = default;
MX_Planvex_Shoebox::~MX_Planvex_Shoebox() = default;
MX_Planvex_Shoebox* MX_Planvex_Shoebox::clone() const { return new MX_Planvex_Shoebox(*this); }

MX_Shoebox::MX_Shoebox() = default;
MX_Shoebox::~MX_Shoebox() = default;

MX_Shoebox* MX_Shoebox::clone() const {
    MX_Shoebox* copy = new MX_Shoebox;
    if (copy && !clone_into(copy->m_planvex, m_planvex)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

void MX_Shoebox::set_planvex_shoebox(const MX_Planvex_Shoebox* shoebox) {
    // Unlike the standard setters, this one consults no setter test switch.
    keep_copy(m_planvex, shoebox, L"MX_Shoebox::set_planvex_shoebox");
}
