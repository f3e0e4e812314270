[Scheduler Info]
Version=3500
Count=9

[Script0]
Description=C:\Users\ann\Tasks\Type 0.hgs
Creator=Harrowgleamann
StartTime=1416707640
StartDate=1416700800
End=1
EndDate=2215641600
LastRun=1416000000
Check=1417000000
PromptCheck=1418000000
Type=0
Data1=1
Data2=2
Data3=3
Data4=4
Data5=4294967295
TaskCount=0
Prompt=1
Run Logon=1
Notify=1

[Script1]
Description=C:\Users\ann\Tasks\Type 1.hgs
Creator=Harrowgleamann
StartTime=1416707641
StartDate=1416700801
End=1
EndDate=2215641600
LastRun=1416000001
Check=1417000001
PromptCheck=1418000001
Type=1
Data1=11
Data2=12
Data3=13
Data4=14
Data5=4294967295
TaskCount=1
Prompt=1
Run Logon=1
Notify=1

[Script1-Task0]
Description=Task 0
Command=C:\Program Files\Harrowgleam 9\Harrowg9.exe
Parameters="C:\Users\ann\Tasks\Task 0.hgs"
Folder=C:\Users\ann
WindowStyle=3
Wait=1
EndTask=1
EndTaskHrs=2
EndTaskMins=30
Cancel=1
Delete=1
Status=Status 0

[Script2]
Description=C:\Users\ann\Tasks\Type 2.hgs
Creator=Harrowgleamann
StartTime=1416707642
StartDate=1416700802
End=1
EndDate=2215641600
LastRun=1416000002
Check=1417000002
PromptCheck=1418000002
Type=2
Data1=21
Data2=22
Data3=23
Data4=24
Data5=4294967295
TaskCount=2
Prompt=1
Run Logon=1
Notify=1

[Script2-Task0]
Description=Task 0
Command=C:\Program Files\Harrowgleam 9\Harrowg9.exe
Parameters="C:\Users\ann\Tasks\Task 0.hgs"
Folder=C:\Users\ann
WindowStyle=3
Wait=1
EndTask=1
EndTaskHrs=2
EndTaskMins=30
Cancel=1
Delete=1
Status=Status 0

[Script2-Task1]
Description=Task 1
Command=C:\Program Files\Harrowgleam 9\Harrowg9.exe
Parameters="C:\Users\ann\Tasks\Task 1.hgs"
Folder=C:\Users\ann
WindowStyle=3
Wait=1
EndTask=1
EndTaskHrs=2
EndTaskMins=31
Cancel=1
Delete=1
Status=Status 1

[Script3]
Description=C:\Users\ann\Tasks\Type 3.hgs
Creator=Harrowgleamann
StartTime=1416707643
StartDate=1416700803
End=1
EndDate=2215641600
LastRun=1416000003
Check=1417000003
PromptCheck=1418000003
Type=3
Data1=31
Data2=32
Data3=33
Data4=34
Data5=4294967295
TaskCount=0
Prompt=1
Run Logon=1
Notify=1

[Script4]
Description=C:\Users\ann\Tasks\Type 4.hgs
Creator=Harrowgleamann
StartTime=1416707644
StartDate=1416700804
End=1
EndDate=2215641600
LastRun=1416000004
Check=1417000004
PromptCheck=1418000004
Type=4
Data1=41
Data2=42
Data3=43
Data4=44
Data5=4294967295
TaskCount=1
Prompt=1
Run Logon=1
Notify=1

[Script4-Task0]
Description=Task 0
Command=C:\Program Files\Harrowgleam 9\Harrowg9.exe
Parameters="C:\Users\ann\Tasks\Task 0.hgs"
Folder=C:\Users\ann
WindowStyle=3
Wait=1
EndTask=1
EndTaskHrs=2
EndTaskMins=30
Cancel=1
Delete=1
Status=Status 0

[Script5]
Description=C:\Users\ann\Tasks\Type 5.hgs
Creator=Harrowgleamann
StartTime=1416707645
StartDate=1416700805
End=1
EndDate=2215641600
LastRun=1416000005
Check=1417000005
PromptCheck=1418000005
Type=5
Data1=51
Data2=52
Data3=53
Data4=54
Data5=4294967295
TaskCount=2
Prompt=1
Run Logon=1
Notify=1

[Script5-Task0]
Description=Task 0
Command=C:\Program Files\Harrowgleam 9\Harrowg9.exe
Parameters="C:\Users\ann\Tasks\Task 0.hgs"
Folder=C:\Users\ann
WindowStyle=3
Wait=1
EndTask=1
EndTaskHrs=2
EndTaskMins=30
Cancel=1
Delete=1
Status=Status 0

[Script5-Task1]
Description=Task 1
Command=C:\Program Files\Harrowgleam 9\Harrowg9.exe
Parameters="C:\Users\ann\Tasks\Task 1.hgs"
Folder=C:\Users\ann
WindowStyle=3
Wait=1
EndTask=1
EndTaskHrs=2
EndTaskMins=31
Cancel=1
Delete=1
Status=Status 1

[Script6]
Description=C:\Users\ann\Tasks\Type 6.hgs
Creator=Harrowgleamann
StartTime=1416707646
StartDate=1416700806
End=1
EndDate=2215641600
LastRun=1416000006
Check=1417000006
PromptCheck=1418000006
Type=6
Data1=61
Data2=62
Data3=63
Data4=64
Data5=4294967295
TaskCount=0
Prompt=1
Run Logon=1
Notify=1

[Script7]
Description=C:\Users\ann\Tasks\Type 7.hgs
Creator=Harrowgleamann
StartTime=1416707647
StartDate=1416700807
End=1
EndDate=2215641600
LastRun=1416000007
Check=1417000007
PromptCheck=1418000007
Type=7
Data1=71
Data2=72
Data3=73
Data4=74
Data5=4294967295
TaskCount=1
Prompt=1
Run Logon=1
Notify=1

[Script7-Task0]
Description=Task 0
Command=C:\Program Files\Harrowgleam 9\Harrowg9.exe
Parameters="C:\Users\ann\Tasks\Task 0.hgs"
Folder=C:\Users\ann
WindowStyle=3
Wait=1
EndTask=1
EndTaskHrs=2
EndTaskMins=30
Cancel=1
Delete=1
Status=Status 0

[Script8]
Description=C:\Users\ann\Tasks\Type 8.hgs
Creator=Harrowgleamann
StartTime=1416707648
StartDate=1416700808
End=1
EndDate=2215641600
LastRun=1416000008
Check=1417000008
PromptCheck=1418000008
Type=8
Data1=81
Data2=82
Data3=83
Data4=84
Data5=4294967295
TaskCount=2
Prompt=1
Run Logon=1
Notify=1

[Script8-Task0]
Description=Task 0
Command=C:\Program Files\Harrowgleam 9\Harrowg9.exe
Parameters="C:\Users\ann\Tasks\Task 0.hgs"
Folder=C:\Users\ann
WindowStyle=3
Wait=1
EndTask=1
EndTaskHrs=2
EndTaskMins=30
Cancel=1
Delete=1
Status=Status 0

[Script8-Task1]
Description=Task 1
Command=C:\Program Files\Harrowgleam 9\Harrowg9.exe
Parameters="C:\Users\ann\Tasks\Task 1.hgs"
Folder=C:\Users\ann
WindowStyle=3
Wait=1
EndTask=1
EndTaskHrs=2
EndTaskMins=31
Cancel=1
Delete=1
Status=Status 1
