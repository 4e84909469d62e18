// The catalogue of server message codes, in the order they are compared. A
// code whose handler is not in yet carries null and its messages are skipped
// like those of an unknown code; adding a handler is putting its name here.
#include <array>

#include "client/game/dispatch_handlers.h"

namespace qm {
namespace {

const std::array<MessageRoute, 37> kCatalogue{{
    {"4", HandleMsg4},
    {"disconnect", HandleDisconnect},
    {"bloque", HandleBloque},
    {"debloque", HandleDebloque},
    {"reinitmap", HandleReinitMap},
    {"goadmin", HandleGoAdmin},
    {"38", HandleMsg38},
    {"133", HandleMsg133},
    {"63", HandleMsg63},
    {"122", HandleMsg122},
    {"res", HandleRes},
    {"41", HandleMsg41},
    {"43", HandleMsg43},
    {"12", HandleMsg12},
    {"51", HandleMsg51},
    {"8", HandleMsg8},
    {"7", HandleMsg7},
    {"1", HandleMsg1},
    {"5", HandleMsg5},
    {"52", HandleMsg52},
    {"72", HandleMsg72},
    {"32", HandleMsg32},
    {"46", HandleMsg46},
    {"95", HandleMsg95},
    {"dp", HandleDp},
    {"9", HandleMsg9},
    {"2", HandleMsg2},
    {"13", HandleMsg13},
    {"18", HandleMsg18},
    {"76", HandleMsg76},
    {"22", HandleMsg22},
    {"121", HandleMsg121},
    {"156", HandleMsg156},
    {"102", HandleMsg102},
    {"s", HandleS},
    {"si", HandleSi},
    {"3", HandleMsg3},
}};

}  // namespace

std::span<const MessageRoute> MessageCatalogue() { return kCatalogue; }

}  // namespace qm
