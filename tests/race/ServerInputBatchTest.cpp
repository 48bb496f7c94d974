#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "foundation/core/ByteReader.h"
#include "foundation/core/ByteWriter.h"
#include "simulation/car/PlayerCarController.h"
#include "simulation/car/ServerInputGuard.h"
#include "simulation/physics/CarInfo.h"
#include "support/LogCapture.h"
#include "support/RaceControllerRig.h"

namespace torvane {
namespace {

using testing::RaceControllerTest;

Vector3 Horizontal(Vector3 v) { return {v.x, 0.0f, v.z}; }

// The server's copy of the race state, as every client reads it from a game-state message.
bool ClientsCanRead(const RaceState& state) {
    ByteWriter writer;
    state.Serialize(writer);
    ByteReader reader(writer.Data());
    RaceState received;
    try {
        received.Deserialize(reader);
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
        return false;
    }
    return true;
}

TEST_F(RaceControllerTest, HostileTimeStampsMoveNoCarAndSpoilNoGameState) {
    struct Case {
        const char* name;
        std::optional<float> stamp;  // none: honest, stamped by the client's own clock
    };
    const Case cases[] = {
        {"honest", std::nullopt},     {"lowest float", -3e38f},   {"highest float", 3e38f},
        {"an hour behind", -3600.0f}, {"an hour ahead", 3600.0f},
    };
    CreateRace(3);
    for (int i = 0; i < 5; ++i) AddPlayer(static_cast<std::int16_t>(i + 1), i);
    CountDownAndStart();

    testing::LogCapture log;
    for (int batch = 0; batch < 10; ++batch) {
        RunFor(0.1);
        for (int i = 0; i < 5; ++i) {
            const auto id = static_cast<std::int16_t>(i + 1);
            // A client 50 ms away sends the five steps it predicted since its last send.
            std::vector<UserInput> inputs = Batch(id, 5, 1.0f, 0.05f);
            if (cases[i].stamp) {
                for (UserInput& input : inputs) input.TimeStamp = *cases[i].stamp;
            }
            Send(id, inputs);
        }
    }

    // The honest batches' first input is 0.05 s + four steps old: 0.13 s.
    EXPECT_NEAR(Record(1).state->Latency, 0.13f, 0.005f);
    EXPECT_GT(Car(1).Speed(), 1.0f);
    for (int i = 1; i < 5; ++i) {
        const auto id = static_cast<std::int16_t>(i + 1);
        EXPECT_EQ(dynamic_cast<PlayerCarController&>(Car(id)).CurrentLatencyMean(), 0.0f) << cases[i].name;
        EXPECT_EQ(Car(id).CurrentState()->Tick, 0u) << cases[i].name << ": every input dropped";
        EXPECT_LT(Horizontal(Car(id).Velocity()).Magnitude(), 0.1f) << cases[i].name;
    }
    EXPECT_TRUE(log.Contains("its time stamp is far from the server's clock"));
    RunFor(0.02);
    EXPECT_TRUE(ClientsCanRead(*race->CurrentState()));
}

TEST_F(RaceControllerTest, ClaimedCollisionPushesCountOnlyAsFarAsTheServersOwnContactGoes) {
    struct Case {
        const char* name;
        float besideCar2;   // m to the side of car 2, 0 for half a lap away
        bool awayFromCar2;  // the claim points away from car 2, else along the road
        bool moves;
    };
    // Cars 2 m wide: 1.9 m to the side they overlap by 0.1 m, 3 m to the side they do not touch.
    const Case cases[] = {
        {"overlapping car 2, pushed away from it", 1.9f, true, true},
        {"overlapping car 2, pushed along the road", 1.9f, false, false},
        {"beside car 2, not touching", 3.0f, true, false},
        {"alone", 0.0f, false, false},
    };
    CreateRace(3);
    AddPlayer(1, 0);
    AddPlayer(2, 1);
    AddPlayer(3, 2);
    CountDownAndStart();
    for (const Case& c : cases) {
        // Long enough for what the previous case's contact allowed to lapse.
        RunFor(1.0);
        ICar& other = Car(2);
        const Vector3 forward = Horizontal(other.Body().forward()).Normalized();
        const Vector3 side = Vector3::Cross(Vector3::Up(), forward);
        if (c.besideCar2 > 0.0f) {
            PlaceAt(1, other.Body().GroundPosition() + side * c.besideCar2, forward);
        } else {
            Place(1, 0.5f);
        }
        // A step with no thrust lets the car settle on its springs first; it claims nothing.
        std::vector<UserInput> still = Batch(1, 1, 0.0f);
        Send(1, still);
        ICar& car = Car(1);
        const Vector3 direction = c.awayFromCar2 ? side : Horizontal(car.Body().forward()).Normalized();
        const Vector3 before = car.Body().GroundPosition();
        std::vector<UserInput> bump = Batch(1, 1, 0.0f);
        bump[0].PositionOffset = direction * 0.5f;
        bump[0].VelocityOffset = direction * 5.0f;
        Send(1, bump);
        const float pushed = Vector3::Dot(car.Body().GroundPosition() - before, direction);
        const float speed = Vector3::Dot(car.Velocity(), direction);
        if (c.moves) {
            // Of the 0.5 m claimed, half the overlap for each of the two inputs that found the
            // cars touching: 0.1 m. And no speed, which two cars at rest give each other none of.
            EXPECT_NEAR(pushed, 0.1f, 0.02f) << c.name;
        } else {
            EXPECT_LT(std::fabs(pushed), 0.02f) << c.name;
        }
        EXPECT_LT(std::fabs(speed), 0.3f) << c.name;
    }
}

TEST_F(RaceControllerTest, OffsetsSentOnEveryTickNeverOutrunTheCarsTopSpeed) {
    CreateRace(3);
    AddPlayer(1, 0);
    AddPlayer(2, 1);
    AddPlayer(3, 2);
    CountDownAndStart();
    Place(3, 0.5f);
    // Before these bounds the largest velocity offset on every tick took a car to 410 m/s in
    // 0.5 s and 672 m/s in 1 s.
    const float bonus = std::max(slipStreaming.Bonus(), slipStreaming.MinBonus());
    const float limit = Car(1).BaseCarInfo().TopSpeed() * (1.0f + bonus);
    const Vector3 start = Car(3).Body().GroundPosition();
    float fastest = 0.0f;
    float fastestSpin = 0.0f;
    for (int batch = 0; batch < 10; ++batch) {
        for (std::int16_t id : {1, 3}) {
            ICar& car = Car(id);
            const Vector3 forward = car.Body().forward();
            std::vector<UserInput> inputs = Batch(id, 5);
            for (UserInput& input : inputs) {
                input.PositionOffset = forward * ServerInputGuard::MaxPositionOffset;
                input.VelocityOffset = forward * ServerInputGuard::MaxVelocityOffset;
                input.AngVelOffset = Vector3::Up() * ServerInputGuard::MaxAngularVelocityOffset;
            }
            Send(id, inputs);
            fastest = std::max(fastest, car.Velocity().Magnitude());
            fastestSpin = std::max(fastestSpin, car.Rb().angularVelocity.Magnitude());
        }
        RunFor(0.1);
    }
    EXPECT_LE(fastest, limit + 0.5f);
    EXPECT_LE(fastestSpin, ServerInputGuard::MaxAngularVelocityOffset + 1.0f);
    // Alone, the car drives off as its thrust alone takes it; a second of 2 m offsets would
    // have carried it 100 m.
    EXPECT_LT(Vector3::Distance(Car(3).Body().GroundPosition(), start), 15.0f);
}

TEST_F(RaceControllerTest, OutsideTheRaceEveryInputIsNeutralButStillMeasured) {
    struct Case {
        const char* name;
        RaceState::State state;
        bool moves;
    };
    const Case cases[] = {
        {"waiting", RaceState::State::Waiting, false},
        {"countdown", RaceState::State::Countdown, false},
        {"racing", RaceState::State::Racing, true},
    };
    CreateRace(3);
    AddPlayer(1, 0);
    RunFor(0.1);
    for (const Case& c : cases) {
        if (c.state == RaceState::State::Countdown)
            race->StartCountDownServer([this] { race->StartRace(); }, MatchConfig::TotalCountdownTime);
        if (c.state == RaceState::State::Racing) RunUntil([this] { return State() == RaceState::State::Racing; }, 8.0);
        ASSERT_EQ(State(), c.state) << c.name;
        const Vector3 before = Horizontal(Car(1).Body().GroundPosition());
        Drive(1, 25, [](UserInput& input) { input.Thrust = 1.0f; });
        const float moved = Vector3::Distance(Horizontal(Car(1).Body().GroundPosition()), before);
        if (c.moves) {
            EXPECT_GT(moved, 0.5f) << c.name;
        } else {
            EXPECT_LT(moved, 0.05f) << c.name;
        }
        // A batch's latency sample is taken in any state: 0.05 s and four steps.
        EXPECT_NEAR(Record(1).state->Latency, 0.13f, 0.005f) << c.name;
    }
}

TEST_F(RaceControllerTest, HealthIsCheckedAfterEveryInputOfABatch) {
    CreateRace(3);
    AddPlayer(1, 0);
    RunFor(0.1);
    // High above the track the car falls for longer than the falling test allows: 150 tests
    // in the air fail it, and the car is put back on the track.
    ICar& car = Car(1);
    const Vector3 ground = car.Body().GroundPosition();
    car.Body().SetGroundPosition(ground + Vector3::Up() * 300.0f);
    car.Rb().Reset(car.Body().CenterOfMass(), car.Body().Rotation());

    testing::LogCapture log;
    std::vector<UserInput> first = Batch(1, 100, 1.0f, 0.0f, 0.0f);
    Send(1, first);
    EXPECT_GT(car.Body().GroundPosition().y, ground.y + 250.0f) << "100 tests in the air";
    std::vector<UserInput> second = Batch(1, 60, 1.0f, 0.0f, 0.0f);
    Send(1, second);
    EXPECT_LT(std::fabs(car.Body().GroundPosition().y - ground.y), 5.0f) << "back on the track within the second batch";
}

}  // namespace
}  // namespace torvane
