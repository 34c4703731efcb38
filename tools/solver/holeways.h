// Private to the rules and the guesses: the players' ways to the exits over open holes,
// which a player crosses only once a box has filled them, and with shields over the beams
// that a box must stop first. holesToConnect (pruning.h, and guesses.h with shields) and
// holesToExits (guesses.h) are built on it. The search does not include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/mapstate.h"
#include "solver/mapfacts.h"

namespace analysis {

// The cost of a way that leads nowhere.
inline constexpr int kUnreached = 1 << 28;

// Whether the box on cell stops a beam where it stands: an emitter lies along its row or
// column with nothing but that beam between them.
bool shieldsWhere(const MapState& board, int cell);

// Marks in bits (a bit a cell, already sized) every cell that the box on cell box can be
// moved to on its own: it stops in the first open hole it enters, and it is pushed only
// from a cell that is no open hole (a conveyor may still carry it, or shove it on with a
// rider). Holes marked in filled count as filled. queue is room to work in.
void markAlone(const MapFacts& facts, const MapState& board, int box,
               std::vector<std::uint64_t>& bits, std::vector<int>& queue,
               const std::vector<char>* filled = nullptr);

// What a way over the board depends on besides where it starts: the board's shape, the
// cells players may stand on, the exits and the open holes. Successive boards of a search
// mostly agree on it, and then so do their ways.
class HoleShape {
  public:
    // Shields: the beams that no laser switch can ever turn off are taken into account,
    // each as a ray of cells that a player must not step into unless a shield stands
    // before them (shield below).
    explicit HoleShape(bool shields = false) : shields_(shields) {}
    bool shields() const { return shields_; }
    // Takes board's shape; true when it differs from the one taken before.
    bool changed(const MapFacts& facts, const MapState& board);
    // The rays of beams that players' ways cross (with shields only).
    std::size_t rays() const { return rays_.size(); }
    // Shields the rays whose bits are set in chosen; the cells of the others stop every
    // way. The boxes that the chosen shields cost.
    int shield(unsigned chosen);
    // The boxes that the shield of ray r costs.
    int shieldCost(std::size_t r) const { return rays_[r].cost; }
    // Where the shield of ray r goes; -1 where none can.
    int shieldCell(std::size_t r) const { return rays_[r].at; }
    // Whether a way may cross cell (of the shape taken last, as shielded last).
    bool crosses(int cell) const { return !blocked_[std::size_t(cell)]; }
    // Whether cell lies on one of the rays (with shields only).
    bool onRay(int cell) const { return last_[std::size_t(cell) + 2] & kBeams; }
    static bool openHole(std::uint8_t byte) { return (byte & kTileMask) == Hole && !(byte & kBox); }
    // An open hole that no box can reach any more (of the shape taken last): it stays open,
    // and no way leads over it.
    bool sealed(int cell) const { return last_[std::size_t(cell) + 2] & kSealed; }
    // All that the shape taken last holds, byte for byte: two boards with equal signatures
    // have the same shape, and every way over one is a way over the other.
    const std::vector<std::uint8_t>& signature() const { return last_; }

  private:
    static constexpr std::uint8_t kSealed = 8;
    // A beam's ray from its emitter: the player's cells up to the cell where a shield costs
    // least (no shield there keeps them free), and those after it, which a box there
    // shields; it costs a box, and one more to fill the hole it would stand on.
    struct Ray {
        std::vector<int> before, after;
        int cost = 0;
        int at = -1; // where the shield goes
    };
    // The rays of the beams on board that no laser switch can ever turn off and that cross
    // a player's cells. Exits let a player leave before the beam counts.
    void findRays(const MapFacts& facts, const MapState& board);
    bool reaches(int cell) const { return (reach_[std::size_t(cell) / 64] >> (cell % 64)) & 1u; }
    // Marks in reach_ every cell that some box on board (boxes_) can ever be moved to. With
    // one box left, no other box fills a hole for it: it moves as markAlone moves it.
    void markBoxReach(const MapFacts& facts, const MapState& board);

    bool shields_;
    std::vector<Ray> rays_;
    std::vector<char> blocked_;
    std::size_t cellCount_ = 0;
    std::vector<std::uint64_t> alone_; // a bit a cell: a box can be moved there on its own
    std::vector<std::uint8_t> last_, next_;
    std::vector<int> boxes_, holes_, queue_;
    std::vector<std::uint64_t> reach_; // a bit a cell
};

// Room for spreadOverHoles to work in.
struct Spread {
    std::deque<int> queue;
    std::vector<int> order;
};

// Spreads the costs of a player's ways from the cells that have one (below kUnreached)
// over the cells a player can stand on: a step onto an open hole costs one, any other
// step nothing. Walls, and holes that no box can reach any more (shape, taken of board),
// and with shields the rays not shielded, stop the way; boxes, doors and the direction of
// conveyors do not. With from, the cell that each cell reached was reached from, the
// ways taken cheapest first and the lowest cell first among equals.
void spreadOverHoles(const MapFacts& facts, const MapState& board, const HoleShape& shape,
                     std::vector<int>& cost, Spread& room, std::vector<int>* from = nullptr);

// What connectHoles keeps from one board to the next: the shape taken last, and for each
// shape met (by its signature) the stretches of holeless cells in it and the answers found
// on it by the stretches the players stand in (each a function of the shape and those
// stretches alone); and its tables. A search comes back to a few shapes again and again,
// in any order.
struct HoleWays {
    explicit HoleWays(bool shields) : shape(shields) {}
    HoleShape shape;
    struct Known {
        std::vector<std::int16_t> stretch; // by cell: its stretch, told by a cell; -1 for none
        std::unordered_map<std::uint64_t, int> answers;
    };
    // Kept within tuning's kHoleShapes and kHoleAnswers: when either is full, all is let
    // go and found again.
    std::unordered_map<std::string, Known> shapes;
    Known* current = nullptr; // the entry of the shape taken last
    std::size_t answers = 0;  // in all shapes
    std::string signature;    // room for the key of a lookup
    std::vector<std::vector<int>> tree, seed, from;
    std::vector<char> wanted;
    std::vector<int> players, stretches, queue;
    Spread spread;
};

// The fewest open holes that boxes must fill before every player on the board can walk to
// an exit, as holesToConnect counts them, with shields when ways was made with them. With
// slots, the cells of one cheapest tree where boxes must go, once for each box: each open
// hole once, and the cell of each shield as often as the shield costs.
int connectHoles(const MapFacts& facts, const MapState& board, HoleWays& ways,
                 std::vector<int>* slots = nullptr);

} // namespace analysis
