// Capability and configuration objects that hold little or nothing: input/output capabilities
// (which record their options) and the empty ones.
#include "internal.h"

// Capability and configuration objects cloned through their copy constructor. The input/output
// capabilities only record the options set on them.
MX_Plotter_IO_Capabilities::MX_Plotter_IO_Capabilities() = default;
MX_Plotter_IO_Capabilities::~MX_Plotter_IO_Capabilities() = default;

MX_Plotter_IO_Capabilities* MX_Plotter_IO_Capabilities::clone() const {
    return new MX_Plotter_IO_Capabilities(*this);
}

void MX_Plotter_IO_Capabilities::set_io_option(int option, int value) {
    // Each call is appended in order, so setting the same option twice keeps both pairs.
    m_calls.emplace_back(option, value);
}

// Gives a class its default constructor and destructor, plus a clone that copies it member by
// member.
#define DEVMODEL9_EMPTY_OBJECT(Class)                            \
    Class::Class() = default;                                    \
    Class::~Class() = default;                                   \
    Class* Class::clone() const { return new Class(*this); }

DEVMODEL9_EMPTY_OBJECT(MX_Pen_Capabilities)
DEVMODEL9_EMPTY_OBJECT(MX_Raster_Capabilities)
DEVMODEL9_EMPTY_OBJECT(MX_Linetype_Capabilities)
DEVMODEL9_EMPTY_OBJECT(MX_InitTerm_Capabilities)
DEVMODEL9_EMPTY_OBJECT(MX_Plotter_IO_Configuration)
DEVMODEL9_EMPTY_OBJECT(MX_Pen_Configuration)
DEVMODEL9_EMPTY_OBJECT(MX_InitTerm_Configuration)
