// Every figure of the solver that was set by trying: how the search shares its time and
// memory among its looks, the weights of the guess that guides it, and how far the pruning
// rules and the shortening pass look. None of them decides whether an answer is right:
// "unsolvable" and "proven shortest" hold whatever they are; they decide how soon answers
// come. Change one, then run ./tarvo bench-solver.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tuning {

// --- The search (solver.cpp) ---
// States expanded together, split among the threads, then stored in order: the result
// does not depend on the number of threads.
inline constexpr std::size_t kGuidedBatch = 256;
inline constexpr std::size_t kShortestBatch = 1024;
// The share of the time that a shortest-solution search first spends looking for any
// solution, whose length then bounds the proof. The look ends as soon as it finds one; on
// a map where it takes long, a solution is worth more than a tighter bound.
inline constexpr double kFirstLookShare = 0.5;
// The share of the guided search's time that it first looks narrowly (the wide look, which
// alone can show a map unsolvable, has the rest; most maps that any look solves, a narrow
// one solves first), and the batches of states in each turn that the narrow looks take:
// counted in work, not time, so that what they find does not depend on the speed of the
// machine.
inline constexpr double kNarrowShare = 0.9;
inline constexpr std::uint64_t kSliceBatches = 8;
// On a map with more than one player, the turns that the first narrow looks take before
// the relay look joins them.
inline constexpr int kRelayJoins = 16;

// --- The guess (guesses.cpp): a weighted sum, the weights against single steps ---
// The weight of one item left to pick up, or one player left on the board.
inline constexpr int kItemWeight = 60;
// The reward for a hole filled: boxes are there to fill holes or hold down switches.
inline constexpr int kHoleWeight = 10;
// The weight of a hole still open on a player's way to an exit: the box to fill it must
// not be spent elsewhere.
inline constexpr int kExitHoleWeight = 30;
// Relay: the weight of each player still on the board, of each box still needed for the
// holes and shields on the players' ways (and the number taken where no way leads), and
// of each box missing for them: a player who leaves outweighs the boxes still needed, and
// a box missing outweighs a player who leaves, so that no player leaves on the boxes
// that the others need.
inline constexpr int kRelayPlayerWeight = 5000;
inline constexpr int kNeedWeight = 100;
inline constexpr int kNoWayNeed = 20;
inline constexpr int kShortWeight = 8000;
// The weight of one box move still to make.
inline constexpr int kBoxWeight = 2;
// The weight of a target still to be filled in its turn: more than any moves of the boxes
// still away, so that a target filled is never traded for boxes brought nearer.
inline constexpr int kTargetWeight = 1000;
// The weight of targets filled so that the others can no longer all be filled: more than
// all the targets together.
inline constexpr int kStuckWeight = 100000;

// --- How far the pruning rules look (pruning.cpp): each stops early and then cuts nothing ---
// The most boxes that clusterStuck takes round a box, and the most arrangements of them it
// looks at before it gives up.
inline constexpr std::size_t kClusterBoxes = 5;
inline constexpr std::size_t kClusterStates = 300;
// The most answers clusterStuck keeps for boards to come.
inline constexpr std::size_t kClusterAnswers = 1 << 20;
// The most cells of a pocket closed to the player whose boxes clusterStuck takes.
inline constexpr std::size_t kClosedArea = 24;
// Boxes taken as fixed while asking whether another can move: the deepest chain of boxes
// that the question follows; beyond it a box counts as free to move.
inline constexpr std::size_t kFrozenChain = 8;
// The most cells of a pocket that a box's question walks before it takes the cell as
// reachable.
inline constexpr std::size_t kPocket = 16;
// The most shapes of open holes whose ways holesToConnect keeps for boards to come, and the
// most answers on them in all; when either is reached, they are let go and found again.
inline constexpr std::size_t kHoleShapes = 4096;
inline constexpr std::size_t kHoleAnswers = 1 << 18;
// The most boxes that sealedTarget gathers round one closed area.
inline constexpr std::size_t kMostSealing = 24;

// --- The shortening pass (shorten.cpp) ---
// How much each look for a shortcut may search: the states a look stores.
inline constexpr std::size_t kShortcutStates = 600;
// The search near the way: the most regions it walks, how many bytes of a state's key (the
// active player's cell left out) may differ from those of a state on the way, and among how
// many states on the way around its parent's such a state is looked for.
inline constexpr std::size_t kShortcutRegions = 100000;
inline constexpr std::size_t kShortcutNear = 2;
inline constexpr std::size_t kShortcutAround = 8;
// The share of the time left once a solution is found that shortening it may take.
inline constexpr double kShortenShare = 0.5;

} // namespace tuning
