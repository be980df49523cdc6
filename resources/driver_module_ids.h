// Identifiers of the driver module's own resources (dialogs, colour names) come here.
#pragma once
