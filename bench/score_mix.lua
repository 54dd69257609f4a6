-- wrk's side of the score benchmark: the same mix as score_load's (top-30 world reads and
-- posts by random players), for a second opinion on the closed-loop rates.
--   wrk -s bench/score_mix.lua http://127.0.0.1:PORT/ -- TOP30_PERCENT PLAYERS
local top30, players, list
local form = { ["Content-Type"] = "application/x-www-form-urlencoded" }

local function country(p)
  return string.char(65 + math.floor(p / 26) % 26, 65 + p % 26)
end

function init(args)
  top30 = tonumber(args[1] or "80")
  players = tonumber(args[2] or "10000")
  math.randomseed(os.time() + math.random(1000))
  list = wrk.format("POST", wrk.path .. "GetScoreQZ.php", form, "table=useTrambolt&limit=30")
end

function request()
  if math.random(100) <= top30 then return list end
  local p = math.random(players) - 1
  local body = "table=useTrambolt&idUser=bench" .. p .. "&name=Player" .. p ..
               "&avatar=Null&score=" .. math.random(0, 999999) .. "&country=" .. country(p) ..
               "&win=0&lose=0&fail=0"
  return wrk.format("POST", wrk.path .. "PostScoreQZ.php", form, body)
end
