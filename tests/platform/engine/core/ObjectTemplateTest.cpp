/*
 * Covers templates, JSON descriptions of an entity tree, from parsing and loading to building live
 * objects. Parsing checks the shape and reports the first problem with its place in the tree;
 * Instantiate then creates entities and components and hands each component's fields to the reader
 * registered for its type. Readers must be registered before a template that uses them is
 * instantiated, which the fixture does once for the suite. A bad shape rejects the whole template,
 * whereas an unknown type or an unreadable field costs only that component or its fields.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/ObjectTemplate.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/services/Resources.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace torvane::platform::engine {
namespace {

struct TemplateWheel : ScriptBehaviour {
    float radius = 0.0f;
};

// Copies into separate members what Awake found, so the test can tell fields read before Awake
// from fields filled in later. The starting values, -1 and false, can't be mistaken for the
// expected 42 and true.
struct TemplateCar : ScriptBehaviour {
    float topSpeed = 0.0f;
    Ref<TemplateWheel> wheel;
    float topSpeedInAwake = -1.0f;
    bool wheelInAwake = false;
    void Awake() override {
        topSpeedInAwake = topSpeed;
        wheelInAwake = static_cast<bool>(wheel);
    }
};

class ObjectTemplateTest : public torvane::testing::FreshWorld {
protected:
    // Runs once before the first test of the suite, so the registrations have to last for all of
    // its tests.
    static void SetUpTestSuite() {
        ComponentRegistry::Register<TemplateWheel>("TemplateWheel",
                                                   [](TemplateWheel& wheel, const nlohmann::json& fields, const TemplateContext&) {
                                                       // The radius is optional and falls back to 0.
                                                       wheel.radius = fields.value("radius", 0.0f);
                                                   });
        ComponentRegistry::Register<TemplateCar>(
            "TemplateCar", [](TemplateCar& car, const nlohmann::json& fields, const TemplateContext& context) {
                // Both fields are required: at() throws for a missing key and get() for a wrong
                // type. Because topSpeed is read first, a failure there leaves both members at
                // their defaults.
                car.topSpeed = fields.at("topSpeed").get<float>();
                // The path starts at the object that holds the car. The wheel sits two levels
                // below it, so the whole tree must exist before fields are read.
                car.wheel = context.FindComponent<TemplateWheel>(fields.at("wheel").get<std::string>());
            });
    }

    // Meant for text that should parse; rejected text is tested through ObjectTemplate::Parse
    // directly. The expectation prints the parser's message, and the name "test" given here as the
    // source turns up again in the log lines that the tests look for.
    static ObjectTemplate Parse(const std::string& text) {
        std::string error;
        auto parsed = ObjectTemplate::Parse(text, "test", error);
        EXPECT_TRUE(parsed) << error;
        return *parsed;
    }
};

// Exercises the optional parts together: a tag, layer and transform on the root, a reference by
// path to a grandchild, a child without components, and one that is both inactive and has a
// disabled component.
constexpr const char* kCar = R"({
  "name": "Car", "tag": "Player", "layer": 8,
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [{"type": "TemplateCar", "fields": {"topSpeed": 42, "wheel": "Body/Wheel"}}],
  "children": [
    {"name": "Body", "children": [
      {"name": "Wheel", "components": [{"type": "TemplateWheel", "fields": {"radius": 0.3}}]}
    ]},
    {"name": "Lights", "active": false, "components": [{"type": "TemplateWheel", "enabled": false}]}
  ]
})";

TEST_F(ObjectTemplateTest, BuildsTheTreeWithFieldsReadBeforeAwake) {
    ObjectTemplate car = Parse(kCar);
    Entity* root = Object::Instantiate(car);

    EXPECT_EQ(root->name(), "Car(Clone)");
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), 8);
    EXPECT_EQ(root->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(root->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(root->transform()->eulerAngles(), Vector3(0, 90, 0));

    auto* component = root->GetComponent<TemplateCar>();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->topSpeedInAwake, 42.0f);
    EXPECT_TRUE(component->wheelInAwake);
    EXPECT_EQ(component->wheel->radius, 0.3f);
    // Comparing transforms proves that the reference leads into this instance's own tree.
    EXPECT_EQ(component->wheel->transform(), root->transform()->Find("Body/Wheel"));

    Entity* lights = root->transform()->Find("Lights")->entity();
    EXPECT_FALSE(lights->activeSelf());
    EXPECT_FALSE(lights->GetComponent<TemplateWheel>()->enabled());

    // The template isn't used up by building from it. The position given here replaces the
    // template's (1, 2, 3).
    Entity* second = Object::Instantiate(car, Vector3(0, 0, 10), Quaternion::Identity());
    EXPECT_NE(second, root);
    EXPECT_EQ(second->transform()->position(), Vector3(0, 0, 10));
    EXPECT_EQ(Object::FindAllOfType<TemplateCar>().size(), 2u);
}

TEST_F(ObjectTemplateTest, RejectsMisshapenTemplatesNamingThePlace) {
    // Places are written as a path from the root with indexes counted from 0. In the fifth case
    // the empty first child is accepted, so the error names children[1]. Text that isn't JSON at
    // all has no place to name.
    const std::pair<const char*, const char*> cases[] = {
        {R"([1, 2])", "root: must be an object"},
        {R"({"layer": 32})", "root: \"layer\" must be an integer from 0 to 31"},
        {R"({"name": 7})", "root: \"name\" must be a string"},
        {R"({"transform": {"position": [1, 2]}})", "root: \"transform\".\"position\" must be three finite numbers"},
        {R"({"children": [{}, {"components": [{"fields": {}}]}]})", "root.children[1].components[0]: \"type\" must be a non-empty string"},
        {R"({"components": [{"type": "TemplateCar", "fields": []}]})", "root.components[0]: \"fields\" must be an object"},
        {R"({"children": {}})", "root: \"children\" must be an array"},
        {R"({"name": )", "malformed JSON"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(ObjectTemplate::Parse(text, "test", error)) << text;
        EXPECT_EQ(error, message) << text;
    }

    nlohmann::json deep = nlohmann::json::object();
    // The loop wraps the innermost object once more often than the limit allows, which makes the
    // nesting too deep. The explicit array() is needed because a lone value in braces isn't
    // reliably taken for a one-element array.
    for (int i = 0; i <= ObjectTemplate::kMaximumDepth; ++i) {
        deep = nlohmann::json{{"children", nlohmann::json::array({deep})}};
    }
    std::string error;
    EXPECT_FALSE(ObjectTemplate::FromJson(deep, "deep", error));
    EXPECT_NE(error.find("nests deeper than 64 levels"), std::string::npos);
}

TEST_F(ObjectTemplateTest, LeavesOutUnknownTypesAndKeepsComponentsWithBadFields) {
    torvane::testing::LogCapture log;
    // The unknown type is left out, the car fails on text where a number is needed, and the wheel
    // after them must still be read correctly.
    ObjectTemplate broken = Parse(R"({"name": "Broken", "components": [
        {"type": "NoSuchType"},
        {"type": "TemplateCar", "fields": {"topSpeed": "fast"}},
        {"type": "TemplateWheel", "fields": {"radius": 1.5}}]})");
    Entity* root = Object::Instantiate(broken);

    EXPECT_TRUE(log.Contains("ObjectTemplate \"test\": unknown component type \"NoSuchType\" on \"Broken\""));
    // Field errors carry the name of the built object, with "(Clone)", while the unknown type
    // above is reported under the template's own name.
    EXPECT_TRUE(log.Contains("ObjectTemplate \"test\": fields of \"TemplateCar\" on \"Broken(Clone)\""));
    ASSERT_NE(root->GetComponent<TemplateCar>(), nullptr);
    // The reader threw before it assigned anything, so the component exists with its default
    // speed.
    EXPECT_EQ(root->GetComponent<TemplateCar>()->topSpeed, 0.0f);
    EXPECT_EQ(root->GetComponent<TemplateWheel>()->radius, 1.5f);
}

TEST_F(ObjectTemplateTest, LoadsFromTheDataFolder) {
    torvane::testing::TempFolder folder;
    Resources::SetDataFolder(folder.Path());
    std::filesystem::create_directories(folder.Path() / "Templates");
    // The stream is a temporary, destroyed at the end of the statement, so the file is written out
    // and closed before Load opens it.
    std::ofstream(folder.Path() / "Templates" / "Car.json") << kCar;
    std::ofstream(folder.Path() / "Templates" / "Bad.json") << R"({"layer": -1})";
    torvane::testing::LogCapture log;

    // Names are given relative to the data folder and without ".json"; the same name serves as the
    // source in messages.
    auto car = ObjectTemplate::Load("Templates/Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->source(), "Templates/Car");
    // Counts direct children, Body and Lights; the Wheel belongs to Body.
    EXPECT_EQ(car->root().children.size(), 2u);
    EXPECT_EQ(ObjectTemplate::Load("Templates/Missing"), nullptr);
    // A missing file gives null without an error in the log, unlike the malformed one below, so
    // the order of these checks matters.
    EXPECT_TRUE(log.Lines(LogType::Error).empty());
    EXPECT_EQ(ObjectTemplate::Load("Templates/Bad"), nullptr);
    EXPECT_TRUE(log.Contains("ObjectTemplate \"Templates/Bad\": root: \"layer\" must be an integer from 0 to 31"));
    // The data folder is a static setting and would otherwise still name this test's temporary
    // folder afterwards.
    Resources::SetDataFolder({});
}

}  // namespace
}  // namespace torvane::platform::engine
