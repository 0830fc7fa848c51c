#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/data/JsonReader.h"
#include "platform/data/Template.h"
#include "platform/scene/SceneObject.h"

// A component configured from template fields, as the template "Prefabs/Test" gives them.

// A new `T` on `object`, configured from `fields`.
template <typename T>
T& Configured(platform::SceneObject& object, std::string_view fields) {
    platform::TemplateContext context("Prefabs/Test", object);
    T& component = object.AddComponent<T>();
    component.Configure(nlohmann::json::parse(fields), context);
    return component;
}

// What Configure throws for `fields` on a new `T` of an object "Icon"; "accepted" when it
// takes them.
template <typename T>
std::string ConfigureError(std::string_view fields) {
    platform::SceneObject icon("Icon");
    try {
        Configured<T>(icon, fields);
        return "accepted";
    } catch (const platform::DataError& error) {
        return error.what();
    }
}
