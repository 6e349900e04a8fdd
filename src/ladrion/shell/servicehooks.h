#pragma once
// The project-wide services' steps of the project life cycle: the instruction lists, the verifier data
// and the library import run when a project opens.

struct ProjectHooks;

void InstallProjectServiceHooks(ProjectHooks& hooks);
