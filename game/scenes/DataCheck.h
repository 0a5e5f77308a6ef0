#pragma once
// `spinward --check-data`: every rule the game puts on its data files, checked in one pass.

#include <string>
#include <vector>

namespace spinward {

// Every problem found in the data under the assets root (the level table, the prop configurations,
// the pipe and ring skins, the themes, the chest rewards, the string tables of every language), each message
// naming the file and the field. Empty when the data is sound. Registers the game's templates first, since
// skins and props name them.
std::vector<std::string> CheckGameData();

}  // namespace spinward
