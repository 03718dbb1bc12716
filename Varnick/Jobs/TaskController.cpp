#include "TaskController.h"

#include "TaskConnection.h"

#include "AlertUtil.h"

TaskController::TaskController(QObject *parent) : QObject(parent)
{
}

TaskController::~TaskController()
{
    // Before the controller's QObject part goes: each connection closes the controller's port
    // and joins its worker, so no report can reach a controller that is half destroyed.
    qDeleteAll(findChildren<TaskConnection *>(Qt::FindDirectChildrenOnly));
}

void TaskController::showFailure(const Failure &failure)
{
    ExceptionAlert(failure);
}
