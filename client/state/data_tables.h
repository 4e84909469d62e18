// The five data tables (maps, map backgrounds, objects, monsters, spells),
// read from the client folder after they were compared with the server's
// copies, and the checked look-ups by number.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "client/state/poll_state.h"
#include "client/state/table_records.h"
#include "shared/clock.h"
#include "shared/connection.h"

namespace qm {

inline constexpr const char* kMapTableFile = "SDL_Project.dll";
inline constexpr const char* kFondTableFile = "SDL_Static.dll";
inline constexpr const char* kObjectTableFile = "SDL_Object.dll";
inline constexpr const char* kMonsterTableFile = "SDL_Mn.dll";
inline constexpr const char* kMagicTableFile = "SDL_Magic.dll";

struct DataTables {
  std::vector<TCarte> MapList;        // index = map number, from 0
  std::vector<TObjet> ObjectList;     // index = object number - 1
  std::vector<TMonstre> MonsterList;  // index = monster index, from 0
  std::vector<TMagie> MagicList;      // index = spell number - 1
};

// What the table loaders need besides the tables: the server link (the tables
// are compared with the server's copies first) and the client folder.
struct TableSource {
  Connection& Conn;
  std::string AppDir;  // with its trailing "/"
  PollState& Poll;
  std::string DataPrefix;  // base name of the server's copies
  Clock& Clk;
};

// A table failed to load: missing, unreadable, a partial record, or a name
// that is not a safe local file name.
class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Compares the five tables with the server's copies (renamed to the
// DataPrefix names for the exchange and back), then reads them all into
// `tables`. Throws TableError; `tables` is only replaced when all five load.
void LoadDataFiles(DataTables& tables, const TableSource& source);

// Compares and reads the object table again. On failure the old ObjectList
// stays, the failure is logged and the result is false.
bool ReloadObjets(DataTables& tables, const TableSource& source);

// Readers of one table file (whole records only; a partial record throws).
std::vector<TCarte> ReadMapTable(const std::string& path);
// Puts each background record into the Fond of its map (the later record
// wins); records naming no map are skipped.
void ReadFondTable(const std::string& path, std::vector<TCarte>& maps);
std::vector<TObjet> ReadObjectTable(const std::string& path);
std::vector<TMonstre> ReadMonsterTable(const std::string& path);
std::vector<TMagie> ReadMagicTable(const std::string& path);

// Checked look-ups for numbers that came from the server, a file or
// client.ini: null outside 1..count (objects, spells) or 0..count-1 (maps).
const TObjet* ObjectByNumber(const DataTables& tables, int number);
const TMagie* SpellByNumber(const DataTables& tables, int number);
const TCarte* MapByNumber(const DataTables& tables, int number);
TCarte* MapByNumber(DataTables& tables, int number);

// Over the game state.
void LoadDataFiles();
bool ReloadObjets();
const TObjet* ObjectByNumber(int number);
const TMagie* SpellByNumber(int number);

}  // namespace qm
