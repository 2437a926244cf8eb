#include "hosts/session/run_snapshots.h"

#include <map>
#include <vector>

#include "platform/host.h"
#include "system/system.h"

namespace {

struct Snapshot {
    uint64_t commands;
    SystemSnapshot system;
    PlatformSnapshot platform;
};

std::vector<Snapshot> snapshots;      // by count, the run's start first
std::map<uint64_t, Snapshot> runEnds; // by frame

void put(const Snapshot& snapshot) {
    systemRestore(&snapshot.system);
    platformRestore(snapshot.platform);
}

void keep(Snapshot& snapshot, uint64_t commands) {
    snapshot.commands = commands;
    systemSave(&snapshot.system);
    platformSave(snapshot.platform);
}

// Every other one of the older three quarters goes; the start and the latest stay.
void thin(void) {
    size_t older = snapshots.size() * 3 / 4, kept = 1;
    for (size_t i = 1; i < snapshots.size(); i++)
        if (i >= older || i % 2 == 0) snapshots[kept++] = snapshots[i];
    snapshots.resize(kept);
}

} // namespace

void runSnapshotsStart(void) {
    if (snapshots.capacity() == 0) snapshots.reserve(RUN_SNAPSHOTS);
    snapshots.resize(1);
    keep(snapshots[0], 0);
}

void runSnapshotsAtPoll(uint64_t commands) {
    if (snapshots.empty()) return; // a run that started before anything kept its start
    auto at = snapshots.end();
    while (at != snapshots.begin() && (at - 1)->commands > commands)
        --at;
    if ((at - 1)->commands == commands) return; // kept already: the same state
    if (snapshots.size() == RUN_SNAPSHOTS) {
        thin();
        return runSnapshotsAtPoll(commands);
    }
    at = snapshots.insert(at, Snapshot{});
    keep(*at, commands);
}

uint64_t runSnapshotsRestore(uint64_t commands) {
    if (snapshots.empty()) return commands; // nothing kept: the state stays
    auto at = snapshots.end();
    while (at != snapshots.begin() + 1 && (at - 1)->commands > commands)
        --at;
    put(*(at - 1));
    return (at - 1)->commands;
}

int runSnapshotsKept(void) {
    return (int)snapshots.size();
}

void runSnapshotsKeepLast(uint64_t frame) {
    if (snapshots.size() < 2) return; // it never polled: its replay is short
    if (runEnds.size() == RUN_ENDS) runEnds.erase(runEnds.begin());
    runEnds[frame] = snapshots.back();
}

bool runSnapshotsHaveLast(uint64_t frame) {
    return runEnds.count(frame) != 0;
}

uint64_t runSnapshotsRestoreLast(uint64_t frame) {
    const Snapshot& snapshot = runEnds.at(frame);
    put(snapshot);
    return snapshot.commands;
}

void runSnapshotsCutTo(uint64_t frames) {
    runEnds.erase(runEnds.lower_bound(frames), runEnds.end());
}
