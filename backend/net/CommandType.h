#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "backend/net/INetCommand.h"
#include "platform/backend/BackendModels.h"
#include "platform/di/Container.h"
#include "platform/di/TypeName.h"

namespace Game::Net {

// The "Execute" operation of a command type: runs it on a command object
// with one argument (the result, possibly null).
using ExecuteMethod = std::function<void(INetCommand&, const std::shared_ptr<const Platform::Backend::BackendResult>&)>;

// A result type as the dispatcher sees it: its full name (the routing key)
// and whether a result object is of it or derived from it.
struct ArgumentType {
    std::type_index Type = typeid(void);
    std::string FullName;
    std::function<bool(const Platform::Backend::BackendResult&)> IsInstance;
};

// What the dispatcher knows of a command class, read from the class itself:
// its parameterless construction, its injection, and the parameter type of
// its "Execute". `CommandType::Of<TCommand>()`.
struct CommandType {
    std::type_index Type = typeid(void);
    std::string FullName;
    ArgumentType Argument;
    ExecuteMethod Execute;
    std::function<std::shared_ptr<INetCommand>()> Create;
    std::function<void(INetCommand&, Platform::Container&)> Inject;

    template <class TCommand>
    static CommandType Of();
};

namespace Detail {
template <class T>
struct ExecuteParameter;
template <class TClass, class TArg>
struct ExecuteParameter<void (TClass::*)(std::shared_ptr<const TArg>)> {
    using Type = TArg;
};
}  // namespace Detail

template <class T>
ArgumentType ArgumentTypeOf() {
    return ArgumentType{typeid(T), Platform::TypeName<T>(), [](const Platform::Backend::BackendResult& result) {
                            return dynamic_cast<const T*>(&result) != nullptr;
                        }};
}

template <class TCommand>
CommandType CommandType::Of() {
    using TArg = typename Detail::ExecuteParameter<decltype(&TCommand::Execute)>::Type;
    static_assert(std::is_base_of_v<INetCommand, TCommand>, "a net command derives from INetCommand");
    static_assert(std::is_base_of_v<Platform::Backend::BackendResult, TArg>, "Execute takes a backend result");
    static_assert(std::is_default_constructible_v<TCommand>, "a net command has a parameterless constructor");
    CommandType type;
    type.Type = typeid(TCommand);
    type.FullName = Platform::TypeName<TCommand>();
    type.Argument = ArgumentTypeOf<TArg>();
    type.Execute = [](INetCommand& command, const std::shared_ptr<const Platform::Backend::BackendResult>& data) {
        static_cast<TCommand&>(command).Execute(std::dynamic_pointer_cast<const TArg>(data));
    };
    type.Create = [] { return std::static_pointer_cast<INetCommand>(std::make_shared<TCommand>()); };
    type.Inject = [](INetCommand& command, Platform::Container& container) {
        if constexpr (Platform::Injectable<TCommand>) static_cast<TCommand&>(command).Inject(container);
        (void)command;
        (void)container;
    };
    return type;
}

}  // namespace Game::Net
