#pragma once

#include <memory>
#include <vector>

#include "board/BoardHarness.h"
#include "game/board/GamePlayLocationViewControllerDelegate.h"
#include "game/scene/GamePlayLocationViewController.h"
#include "game/scene/GamePlayLocationViewController_IP.h"

namespace jigsy::test {

// What a scene board under test did with its reward.
struct RewardRecord {
    virtual ~RewardRecord() = default;
    std::vector<double> rewardStarts;
    int rewardPreparations = 0;
};

// Counts the reward hand-overs of the board, in place of the reward that plugs in there.
template <class Board>
class RecordingBoard : public Board, public RewardRecord {
public:
    using Board::Board;
    void startSelectedReward() override { rewardStarts.push_back(platform::Clock::now()); }
    void initSelectedReward() override { ++rewardPreparations; }
};

// The scene board for the shared harness: the controller of each screen, opened with its
// interface file, recording its reward hand-overs.
struct SceneBoards {
    using Board = GamePlayLocationViewController_IP;
    using Delegate = GamePlayLocationViewControllerDelegate;

    static std::shared_ptr<Board> make(platform::DeviceClass device) {
        if (device == platform::DeviceClass::iPad)
            return std::make_shared<RecordingBoard<GamePlayLocationViewController>>();
        return std::make_shared<RecordingBoard<GamePlayLocationViewController_IP>>(
            device == platform::DeviceClass::iPhone5 ? "GamePlayLocationViewController_iphone5"
                                                     : "GamePlayLocationViewController_IP");
    }
};

class SceneBoardHarness : public Harness<SceneBoards> {
public:
    using Harness::Harness;

    const std::vector<double>& rewardStarts() const { return record().rewardStarts; }
    int rewardPreparations() const { return record().rewardPreparations; }

private:
    const RewardRecord& record() const { return dynamic_cast<const RewardRecord&>(*menu->board); }
};

}  // namespace jigsy::test
